#pragma once

// The records of files attached to text messages: creation (complete, or from a client's
// announced file name and size), replacement, upload-state changes, moves to another message,
// deletion with the attachment's transfer tasks, and the reads that page and synchronise a room's
// attachments. The files themselves belong to the server core, which removes one when it sees
// the attachment's AttachmentDeletedEngineEvent. An attachment's roomId is always its message's.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <persistent_data_entities/FlatSet.h>

class Attachment;
class AttachmentSet;
class AttachmentState;
class EntityIdRange;
class EntityIdToLastModifiedMap;
class EntityPageList;

class AttachmentEngine : public QObject
{
public:
    explicit AttachmentEngine(QObject* parent);

    // Refused when the id is stored, the message is not, or the room is not the message's.
    virtual void createAttachment(const Attachment& attachment) = 0;
    // A new record in state Initial; the null attachment when the message is not stored.
    virtual Attachment createAttachment(qint64 textMessageId, const QString& fileName, qint64 fileSize) = 0;
    // Replaces the stored record in place, also when it names another message (whose room it must
    // carry); the attachment's file stays where it is.
    virtual void updateAttachment(const Attachment& attachment) = 0;
    virtual void updateAttachmentState(qint64 attachmentId, const AttachmentState& attachmentState) = 0;
    // Stored ones are updated, the others created, one by one in list order.
    virtual void createOrUpdateAttachments(const QList<Attachment>& attachments) = 0;
    // Its upload and download tasks go with it, without task events.
    virtual void deleteAttachment(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId, const EntityIdRange& range) = 0;
    // Into the target message's room as well.
    virtual void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) = 0;
    virtual Attachment findAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) = 0;
    virtual EntityPageList attachmentPagesByRoomId(qint64 roomId, int attachmentsPerPage) = 0;
    virtual QByteArray attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) = 0;
    virtual qint64 attachmentCount() = 0;
};
