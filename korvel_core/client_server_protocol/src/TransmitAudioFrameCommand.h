#pragma once

// Client to server inside a UDP datagram: one encoded audio frame, opaque here and never
// compressed. The debug text gives the frame's size only.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class TransmitAudioFrameCommand : public NetworkMessage
{
public:
    TransmitAudioFrameCommand();
    explicit TransmitAudioFrameCommand(const QByteArray& serializedAudioFrame);

    const QByteArray& serializedAudioFrame() const { return m_serializedAudioFrame; }

    static TransmitAudioFrameCommand fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_serializedAudioFrame;
};

KORVEL_NETWORK_MESSAGE_CLASS(TransmitAudioFrameCommand)
}
