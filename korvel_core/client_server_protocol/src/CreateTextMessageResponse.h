#pragma once

// The id of the text message that a CreateTextMessageRequest made; -1 in the error form.

#include <client_server_protocol/src/EntityIdResultResponse.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class CreateTextMessageResponse
    : public EntityIdResultResponse<CreateTextMessageResponse, NetworkMessageType::CreateTextMessageResponse,
                                    "m_createdTextMessageId">
{
public:
    using EntityIdResultResponse::EntityIdResultResponse;

    qint64 createdTextMessageId() const { return entityId(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(CreateTextMessageResponse)
}
