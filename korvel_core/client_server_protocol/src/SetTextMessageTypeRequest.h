#pragma once

// Turns a text message into a regular message, an issue or a meeting. The type must come as an Int16.

#include <client_server_protocol/src/TextMessageAttributeRequest.h>

#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
class SetTextMessageTypeRequest : public TextMessageAttributeRequest<SetTextMessageTypeRequest, NetworkMessageType::SetTextMessageTypeRequest, TextMessageType, qint16, TextMessageType::Regular, "m_textMessageType.name()">
{
public:
    using TextMessageAttributeRequest::TextMessageAttributeRequest;

    TextMessageType textMessageType() const { return value(); }
};

#define KORVEL_FIELDS_SetTextMessageTypeResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessageTypeResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetTextMessageTypeRequest)
}
