#pragma once

// The byte form of one user picture (UserPictureResponse, UserPictureChangedEvent). Reads outside
// bytes.
//
// An ArgList of five elements: userId (Int64), the image bytes (ByteArray), the properties' bytes
// (ByteArray: empty, as the properties have no fields; whatever a peer puts there is read and
// dropped), createdUtcMillis and lastModifiedUtcMillis (Int64). A null picture is empty bytes, and
// empty bytes read as the null picture. Later elements are ignored.
//
// The reader writes its target only on success and logs a refusal at Critical level with the
// ArgReader's text. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/UserPicture.h>

namespace client_server_protocol_impl
{
// fromByteArray and toByteArray of one UserPicture (EntityForm.h).
class UserPictureSerializer : public EntitySerializer<UserPictureForm>
{
};
}
