#pragma once

// Server to the room's connections: a text message was deleted.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class TextMessageDeletedEvent : public NetworkMessage
{
public:
    TextMessageDeletedEvent();
    explicit TextMessageDeletedEvent(qint64 textMessageId);

    qint64 textMessageId() const { return m_textMessageId; }

    static TextMessageDeletedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_textMessageId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageDeletedEvent)
}
