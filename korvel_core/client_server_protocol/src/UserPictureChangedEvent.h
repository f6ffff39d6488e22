#pragma once

// Server to the users who see the user: the user's new picture, whole and never compressed. The
// debug text gives the image's length, never its bytes.

#include <persistent_data_entities/UserPicture.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserPictureChangedEvent(F)                                                    \
    F(UserPicture, userPicture, {}, Serialized<client_server_protocol_impl::UserPictureSerializer>)
KORVEL_EVENT_CLASS(UserPictureChangedEvent)
}
