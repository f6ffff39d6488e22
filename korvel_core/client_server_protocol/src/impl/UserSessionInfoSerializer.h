#pragma once

// The byte forms of the descriptions of a user's sessions (UserSessionCreatedEvent,
// UserSessionInfoUpdatedEvent, UserSessionInfosResponse). Reads outside bytes.
//
// One description is an ArgList of four elements: the session id's 16-byte hash (ByteArray),
// userSessionCreatedUtcInMillis (Int64), the client's IPv4 address as a number (UInt32, 127.0.0.1 is
// 2130706433; 0 when unknown) and the client type (Int8). A null description is empty bytes, and empty
// bytes read as the null description. Later elements are ignored; an unknown client type is logged by
// ClientType and read as "Unknown". A list keeps the order of its bytes.
//
// Readers write their target only on success and log a refusal at Critical level with the ArgReader's
// text. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/UserSessionInfo.h>

namespace client_server_protocol_impl
{
// fromByteArray and toByteArray of one UserSessionInfo and of a UserSessionInfoList (EntityForm.h).
class UserSessionInfoSerializer : public EntityListSerializer<UserSessionInfoForm, UserSessionInfoList>
{
};
}
