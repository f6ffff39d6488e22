#pragma once

// Sets the priority of a text message.

#include <client_server_protocol/src/TextMessageAttributeRequest.h>

#include <persistent_data_entities/TextMessagePriority.h>

namespace client_server_protocol
{
class SetTextMessagePriorityRequest : public TextMessageAttributeRequest<SetTextMessagePriorityRequest, NetworkMessageType::SetTextMessagePriorityRequest, TextMessagePriority, qint8, TextMessagePriority::Normal, "m_textMessagePriority.name()">
{
public:
    using TextMessageAttributeRequest::TextMessageAttributeRequest;

    TextMessagePriority textMessagePriority() const { return value(); }
};

#define KORVEL_FIELDS_SetTextMessagePriorityResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessagePriorityResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetTextMessagePriorityRequest)
}
