#pragma once

// Server to clients inside UDP datagrams: a sender's audio frame as received, with the sender's
// audio channel as the relay keeps it. Never compressed; the debug text gives the frame's size only.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class AudioFrameEvent : public NetworkMessage
{
public:
    AudioFrameEvent();
    AudioFrameEvent(qint64 senderUserId, qint32 audioChannelId, const QByteArray& serializedAudioFrame);

    qint64 senderUserId() const { return m_senderUserId; }
    qint32 audioChannelId() const { return m_audioChannelId; }
    const QByteArray& serializedAudioFrame() const { return m_serializedAudioFrame; }

    static AudioFrameEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_senderUserId = 0;
    qint32 m_audioChannelId = 0;
    QByteArray m_serializedAudioFrame;
};

KORVEL_NETWORK_MESSAGE_CLASS(AudioFrameEvent)
}
