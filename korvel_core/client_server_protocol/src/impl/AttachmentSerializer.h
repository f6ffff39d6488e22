#pragma once

// The byte forms in which attachments travel: one attachment, and a list read into an AttachmentSet.
// Reads outside bytes.
//
// One attachment is an ArgList of ten elements: attachmentId, textMessageId, roomId (Int64),
// attachmentState (Int8), fileName (String), fileSize (Int64), fileChecksum (ByteArray, raw), the
// properties' bytes (ByteArray), createdUtcMillis and lastModifiedUtcMillis (Int64). A null attachment
// is empty bytes, and empty bytes read as the null attachment. Later elements are ignored; an unknown
// state is logged by AttachmentState and read as "Initial". The list form has no budget.
//
// Readers write their target only on success and log a refusal at Critical level with the ArgReader's
// text. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>

#include <QList>

namespace client_server_protocol
{
// fromByteArray and toByteArray of one Attachment (EntityForm.h); a list is read into an AttachmentSet, in
// any order as the set sorts by id, with a null attachment for an empty element, and written from a QList.
class AttachmentSerializer
    : public client_server_protocol_impl::EntityListSerializer<client_server_protocol_impl::AttachmentForm,
                                                               AttachmentSet, QList<Attachment>>
{
};
}
