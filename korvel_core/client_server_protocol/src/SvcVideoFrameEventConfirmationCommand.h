#pragma once

// Client to server: the client received the SVC video frame event of that id, at its own UTC time;
// the video quality manager learns the receiver's throughput from these.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class SvcVideoFrameEventConfirmationCommand : public NetworkMessage
{
public:
    SvcVideoFrameEventConfirmationCommand();
    SvcVideoFrameEventConfirmationCommand(qint64 svcVideoFrameEventId, qint64 clientUtcTimestampInMillis);

    qint64 svcVideoFrameEventId() const { return m_svcVideoFrameEventId; }
    qint64 clientUtcTimestampInMillis() const { return m_clientUtcTimestampInMillis; }

    static SvcVideoFrameEventConfirmationCommand fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_svcVideoFrameEventId = 0;
    qint64 m_clientUtcTimestampInMillis = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(SvcVideoFrameEventConfirmationCommand)
}
