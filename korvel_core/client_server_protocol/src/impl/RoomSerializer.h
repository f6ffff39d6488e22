#pragma once

// The byte forms of rooms, which travel only as a list (RoomsByRoomIdsResponse). Reads outside bytes.
//
// One room is an ArgList of six elements: roomId (Int64), roomType (Int8), roomName (String), the
// properties' bytes (ByteArray), createdUtcMillis and lastModifiedUtcMillis (Int64). A null room is
// empty bytes, and empty bytes read as the null room. Later elements are ignored; an unknown room type
// is logged by RoomType and read as "Private". A list is read into a RoomSet, sorted by id.
//
// Readers write their target only on success and log a refusal at Critical level with the ArgReader's
// text. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>

namespace client_server_protocol_impl
{
// fromByteArray and toByteArray of one Room and of a RoomSet (EntityForm.h).
class RoomSerializer : public EntityListSerializer<RoomForm, RoomSet>
{
};
}
