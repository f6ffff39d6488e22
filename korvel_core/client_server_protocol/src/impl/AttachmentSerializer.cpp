/*
 * Converts attachments to bytes and back, singly or as a list. The list forms hand each element to
 * the single forms, so the layout of an attachment is set in one place for writing and one for
 * reading. Those two must keep the same element order and types. Envelope handling is left to the
 * shared helpers readEntity, readEntityList and writeEntityList.
 */
#include "AttachmentSerializer.h"

#include "EntityForm.h"
#include "EntityListForm.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
bool AttachmentSerializer::fromByteArray(const QByteArray& bytes, Attachment* attachment)
{
    // Works in two stages: the outer lambda only reads raw values, and the closure it returns
    // builds the attachment. The conversions of the state and the properties therefore do not run
    // until readEntity calls that closure.
    return client_server_protocol_impl::readEntity(bytes, attachment, [](ArgReader& reader) {
        const qint64 attachmentId = reader.readInt64();
        const qint64 textMessageId = reader.readInt64();
        const qint64 roomId = reader.readInt64();
        const qint8 attachmentState = reader.readInt8();
        const QString fileName = reader.readString();
        const qint64 fileSize = reader.readInt64();
        const QByteArray fileChecksum = reader.readByteArray();
        const QByteArray properties = reader.readByteArray();
        const qint64 createdUtcMillis = reader.readInt64();
        const qint64 lastModifiedUtcMillis = reader.readInt64();
        // Captured by value because the closure is called after the outer lambda has returned and
        // its locals are gone.
        return [=] {
            return Attachment(attachmentId, textMessageId, roomId, AttachmentState::fromInt(attachmentState), fileName,
                              fileSize, fileChecksum, AttachmentProperties::fromByteArray(properties), createdUtcMillis,
                              lastModifiedUtcMillis);
        };
    });
}

bool AttachmentSerializer::fromByteArray(const QByteArray& bytes, AttachmentSet* attachments)
{
    QList<Attachment> list;
    // fromByteArray is overloaded, so this lambda selects the version for a single attachment.
    const auto readOne = [](const QByteArray& one, Attachment* out) { return fromByteArray(one, out); };
    // The elements go into a local list first, so a refused list leaves the caller's set
    // untouched.
    if (!client_server_protocol_impl::readEntityList(bytes, readOne, &list))
        return false;
    *attachments = AttachmentSet(list);
    return true;
}

QByteArray AttachmentSerializer::toByteArray(const Attachment& attachment)
{
    // Without this early return a null attachment would be written as a full ten-element record
    // instead of empty bytes.
    if (attachment.isNull())
        return QByteArray();
    ArgList args;
    args.append(attachment.attachmentId());
    args.append(attachment.textMessageId());
    args.append(attachment.roomId());
    // The cast fixes the element's type to the Int8 that the reader expects in fourth place.
    args.append(qint8(attachment.attachmentState().intValue()));
    args.append(attachment.fileName());
    args.append(attachment.fileSize());
    args.append(attachment.fileChecksum());
    args.append(attachment.properties().toByteArray());
    args.append(attachment.createdUtcMillis());
    args.append(attachment.lastModifiedUtcMillis());
    return args.toByteArray();
}

QByteArray AttachmentSerializer::toByteArray(const QList<Attachment>& attachments)
{
    return client_server_protocol_impl::writeEntityList(
        attachments, [](const Attachment& attachment) { return toByteArray(attachment); });
}
}
