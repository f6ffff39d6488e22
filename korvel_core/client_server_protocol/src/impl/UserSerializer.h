#pragma once

// The byte forms in which users travel to clients (CreateUserResponse, SearchUserResponse,
// UsersByUserIdsResponse). Reads outside bytes.
//
// One user is an ArgList of eight elements: userId (Int64), userName, passwordHash (String), status
// (Int8), isAdmin (Bool), the profile's bytes (ByteArray), createdUtcMillis and lastModifiedUtcMillis
// (Int64). A null user is empty bytes, and empty bytes read as the null user. Later elements are
// ignored; an unknown status is logged by UserStatus and read as "Suspended". A list keeps the order
// of its bytes, repeats included.
//
// Every user form the server writes goes to a client, so the writers put an empty text where the
// password hash stands, whatever the user holds: what UserSet::removePasswordHashes does, on this one
// path that no handler can bypass.
//
// Readers write their target only on success and log a refusal at Critical level with the ArgReader's
// text. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/User.h>

#include <QList>

namespace client_server_protocol_impl
{
// fromByteArray and toByteArray of one User and of a QList<User> (EntityForm.h).
class UserSerializer : public EntityListSerializer<UserForm, QList<User>>
{
};
}
