#pragma once

// Asks for the thumbnails of the pictures of several users. The ids are a set: sorted and each once.
// The debug text shows their number, without the request id.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserThumbnailsRequest(F) \
    F(FlatSet<qint64>, userIds, {}, BySize<Ids>)
KORVEL_REQUEST_CLASS(UserThumbnailsRequest)
}
