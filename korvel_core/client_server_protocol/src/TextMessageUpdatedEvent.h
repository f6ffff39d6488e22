#pragma once

// Server to the room's connections: a changed text message, whole, in its single-message form. Two
// elements on the wire, the second always empty and never read, so a list of one reads.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/TextMessage.h>

namespace client_server_protocol
{
class TextMessageUpdatedEvent : public NetworkMessage
{
public:
    TextMessageUpdatedEvent();
    explicit TextMessageUpdatedEvent(const TextMessage& textMessage);

    const TextMessage& textMessage() const { return m_textMessage; }

    static TextMessageUpdatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    TextMessage m_textMessage;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageUpdatedEvent)
}
