#pragma once

// The id of the text message that an UpdateTextMessageRequest edited; -1 in the error form (the
// message to edit does not exist).

#include <client_server_protocol/src/EntityIdResultResponse.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class UpdateTextMessageResponse
    : public EntityIdResultResponse<UpdateTextMessageResponse, NetworkMessageType::UpdateTextMessageResponse,
                                    "m_updatedTextMessageId">
{
public:
    using EntityIdResultResponse::EntityIdResultResponse;

    qint64 updatedTextMessageId() const { return entityId(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(UpdateTextMessageResponse)
}
