#pragma once

// A client sets a user's picture, or removes it with empty image data; answered by
// SetUserPictureResponse, request id and error only. The properties record has no fields: any bytes
// there are read and dropped. Never compressed; the debug text shows the image by its size.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserPictureProperties.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserPictureRequest(F) \
    F(qint64, userId, 0, Plain)                \
    F(QByteArray, userPictureData, {}, Size)   \
    F(UserPictureProperties, userPictureProperties, {}, Record)
KORVEL_REQUEST_CLASS(SetUserPictureRequest,
    SetUserPictureRequest(int requestId, qint64 userId, const QByteArray& userPictureData)
        : SetUserPictureRequest(requestId, userId, userPictureData, UserPictureProperties()) {})

#define KORVEL_FIELDS_SetUserPictureResponse(F)
KORVEL_RESPONSE_CLASS(SetUserPictureResponse)
}
