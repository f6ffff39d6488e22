#pragma once

// For one user: from which intercom peers the user receives audio and camera video, and to which the user
// streams them. A copyable value; the default is null with user id 0 and four empty peer lists.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/IntercomPeers.h>

class UserIntercomSummary
{
public:
    UserIntercomSummary() = default;
    UserIntercomSummary(qint64 userId,
                        const IntercomPeers& peersToReceiveAudioFrom,
                        const IntercomPeers& peersToStreamAudioTo,
                        const IntercomPeers& peersToReceiveCameraFrom,
                        const IntercomPeers& peersToStreamCameraTo);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const IntercomPeers& peersToReceiveAudioFrom() const { return m_peersToReceiveAudioFrom; }
    const IntercomPeers& peersToStreamAudioTo() const { return m_peersToStreamAudioTo; }
    const IntercomPeers& peersToReceiveCameraFrom() const { return m_peersToReceiveCameraFrom; }
    const IntercomPeers& peersToStreamCameraTo() const { return m_peersToStreamCameraTo; }

    bool operator==(const UserIntercomSummary& other) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    IntercomPeers m_peersToReceiveAudioFrom;
    IntercomPeers m_peersToStreamAudioTo;
    IntercomPeers m_peersToReceiveCameraFrom;
    IntercomPeers m_peersToStreamCameraTo;
};
