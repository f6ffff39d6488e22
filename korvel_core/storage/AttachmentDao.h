#pragma once

// Attachments: the files sent with text messages. Implemented by the SQL storage and again by
// its cache; main thread only. Database failures throw StorageException; absence is never an
// error.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>
#include <QtGlobal>

class Attachment;
class AttachmentSet;
class EntityIdRange;
class EntityIdToLastModifiedMap;

class AttachmentDao
{
public:
    virtual ~AttachmentDao() = default;

    virtual qint64 nextAttachmentId() = 0;
    virtual void insertAttachment(const Attachment& attachment) = 0;
    virtual void updateAttachment(const Attachment& attachment) = 0;
    virtual void deleteAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomId(qint64 roomId) = 0;
    virtual Attachment findAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) = 0;
    // Note the order: room and range first here, room only first in TextMessageDao.
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) = 0;
    virtual FlatSet<qint64> attachmentIdsByUserId(qint64 userId) = 0;
    virtual void deleteAttachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteAttachmentsByUserId(qint64 userId) = 0;
    virtual QByteArray attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage) = 0;
    virtual qint64 attachmentCount() = 0;
};
