#include "UserIntercomSummary.h"

#include <qtaux_core/prime/ToStringBuilder.h>

UserIntercomSummary::UserIntercomSummary(qint64 userId,
                                         const IntercomPeers& peersToReceiveAudioFrom,
                                         const IntercomPeers& peersToStreamAudioTo,
                                         const IntercomPeers& peersToReceiveCameraFrom,
                                         const IntercomPeers& peersToStreamCameraTo)
    : m_isNull(false)
    , m_userId(userId)
    , m_peersToReceiveAudioFrom(peersToReceiveAudioFrom)
    , m_peersToStreamAudioTo(peersToStreamAudioTo)
    , m_peersToReceiveCameraFrom(peersToReceiveCameraFrom)
    , m_peersToStreamCameraTo(peersToStreamCameraTo)
{
}

QString UserIntercomSummary::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_userId", QString::number(m_userId));
    builder.add("m_peersToReceiveAudioFrom.toString()", m_peersToReceiveAudioFrom.toString());
    builder.add("m_peersToStreamAudioTo.toString()", m_peersToStreamAudioTo.toString());
    builder.add("m_peersToReceiveCameraFrom.toString()", m_peersToReceiveCameraFrom.toString());
    builder.add("m_peersToStreamCameraTo.toString()", m_peersToStreamCameraTo.toString());
    return builder.toString();
}
