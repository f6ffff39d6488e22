/*
 * Manages attachment records: creation, update, moving between messages, deletion and queries over
 * the storage. A change first reads the stored records it depends on, logs and returns when one is
 * missing, then writes through the attachment DAO and emits one engine event for the attachment.
 * Every attachment must carry the room of its text message, so the methods either check that pair
 * or copy the room from the message. The bulk and state methods go through the single-attachment
 * methods and so share their checks and events, while the queries forward to the storage.
 */
#include <engine/impl/AttachmentEngineImpl.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/AttachmentDownloadTaskDao.h>
#include <storage/AttachmentUploadTaskDao.h>
#include <storage/Storage.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/EntityPageList.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDateTime>

namespace engine_impl
{
AttachmentEngineImpl::AttachmentEngineImpl(Storage* storage, Engine* engine)
    : AttachmentEngine(engine), m_storage(storage), m_engine(engine)
{
}

// Guards the rule that an attachment's room equals its message's room. An attachment with room 5
// on a message stored in room 7 gives false, as does a missing message. The reason is logged here,
// so callers just return.
bool AttachmentEngineImpl::belongsToItsTextMessage(const Attachment& attachment)
{
    const TextMessage textMessage =
        m_storage->textMessageDao()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        engineCritical() << EngineErrorText::textMessageNotFound(attachment.textMessageId());
        return false;
    }
    if (attachment.roomId() != textMessage.roomId()) {
        engineCritical() << "attachment.roomId() != textMessage.roomId()";
        return false;
    }
    return true;
}

// Stores a complete record exactly as passed, with its own id and times. A taken id is refused
// rather than overwritten; use createOrUpdateAttachments when the record may already exist.
void AttachmentEngineImpl::createAttachment(const Attachment& attachment)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    if (!dao->findAttachmentByAttachmentId(attachment.attachmentId()).isNull()) {
        engineCritical() << "Attachment already exists with attachmentId=" << attachment.attachmentId();
        return;
    }
    if (!belongsToItsTextMessage(attachment))
        return;
    dao->insertAttachment(attachment);
    // Emitted after the insert, so a directly connected listener that queries the engine already
    // finds the attachment.
    emit engineEvent(AttachmentCreatedEngineEvent(attachment));
}

// Builds the record for a new upload from a message id, name and size. The room is copied from the
// message, which makes a separate room check needless. Callers must test the result with isNull(),
// since a missing message gives a null attachment; the file size is stored unchecked.
Attachment AttachmentEngineImpl::createAttachment(qint64 textMessageId, const QString& fileName, qint64 fileSize)
{
    const TextMessage textMessage = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        engineCritical() << "TextMessage not found by textMessageId=" << textMessageId;
        return Attachment();
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The id is drawn only after the message was found, so a refused call uses none up.
    AttachmentDao* dao = m_storage->attachmentDao();
    // An announced upload keeps createdUtcMillis 0 until clients set it.
    const Attachment attachment(dao->nextAttachmentId(), textMessageId, textMessage.roomId(), AttachmentState::Initial,
                                fileName, fileSize, QByteArray(), AttachmentProperties(), 0, now);
    dao->insertAttachment(attachment);
    emit engineEvent(AttachmentCreatedEngineEvent(attachment));
    return attachment;
}

// Replaces the stored record with the one passed, including its modification time, which is not
// stamped here. The message lookup runs only when the keys differ from the stored ones.
void AttachmentEngineImpl::updateAttachment(const Attachment& attachment)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    const Attachment stored = dao->findAttachmentByAttachmentId(attachment.attachmentId());
    if (stored.isNull()) {
        engineCritical() << "Attachment not found by attachmentId=" << attachment.attachmentId();
        return;
    }
    if (!attachment.hasSameKeys(stored)) {
        // Moved in place after the target is checked: a deletion would have the server core
        // remove the attachment's file, and a refused creation would lose the record.
        if (!belongsToItsTextMessage(attachment))
            return;
    }
    dao->updateAttachment(attachment);
    // The event carries both the new and the previous record, which is why the stored one is read
    // before the write.
    emit engineEvent(AttachmentUpdatedEngineEvent(attachment, stored));
}

// Changes the state and the modification time, leaving the other fields as stored. The final write
// and event come from updateAttachment, which reads the stored record again for the event.
void AttachmentEngineImpl::updateAttachmentState(qint64 attachmentId, const AttachmentState& attachmentState)
{
    const Attachment stored = findAttachmentByAttachmentId(attachmentId);
    if (stored.isNull()) {
        engineCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // An equal state ends here: no write, no event, and the modification time stays, so repeating
    // a call has no effect.
    if (stored.attachmentState() == attachmentState) {
        engineDebug() << "Nothing to do";
        return;
    }
    Attachment changed = stored;
    changed.setAttachmentState(attachmentState);
    changed.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    updateAttachment(changed);
}

// Handles the list in order, one event per stored item. The lookup happens inside the loop, so if
// id 7 is new and appears twice, the first entry creates it and the second updates it. A refused
// item is logged and the rest still run; nothing is rolled back.
void AttachmentEngineImpl::createOrUpdateAttachments(const QList<Attachment>& attachments)
{
    for (const Attachment& attachment : attachments) {
        if (findAttachmentByAttachmentId(attachment.attachmentId()).isNull())
            createAttachment(attachment);
        else
            updateAttachment(attachment);
    }
}

void AttachmentEngineImpl::deleteAttachment(qint64 attachmentId)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    // Read before deleting because the event needs the message id, which is gone from storage
    // afterwards.
    const Attachment stored = dao->findAttachmentByAttachmentId(attachmentId);
    if (stored.isNull()) {
        engineCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // Upload and download tasks of this attachment go first, so none is left naming a deleted
    // attachment. They are removed directly in the storage, and the only event this method emits
    // is the attachment's own.
    m_storage->attachmentUploadTaskDao()->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    m_storage->attachmentDownloadTaskDao()->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    dao->deleteAttachmentByAttachmentId(attachmentId);
    emit engineEvent(AttachmentDeletedEngineEvent(attachmentId, stored.textMessageId()));
}

void AttachmentEngineImpl::deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId, const EntityIdRange& range)
{
    // The ids are collected in full before the first deletion, so the loop does not read a map
    // that is changing. Each attachment then gets its own task removal and deleted event; an empty
    // result does nothing.
    const FlatSet<qint64> attachmentIds =
        m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId, range).entityIds();
    for (const qint64 attachmentId : attachmentIds)
        deleteAttachment(attachmentId);
}

// Gives the attachment a new message and takes the room from that message, so the two stay
// consistent even across rooms. Both records must exist before anything is written. Moving to the
// message it already has is not a special case: it still stamps a new modification time and emits
// an event.
void AttachmentEngineImpl::moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId)
{
    AttachmentDao* dao = m_storage->attachmentDao();
    const Attachment stored = dao->findAttachmentByAttachmentId(attachmentId);
    if (stored.isNull()) {
        engineCritical() << EngineErrorText::attachmentNotFound(attachmentId);
        return;
    }
    const TextMessage textMessage = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        engineCritical() << EngineErrorText::textMessageNotFound(textMessageId);
        return;
    }
    // Id, state, file data, properties and creation time are carried over; only the message, the
    // room and the modification time are new. A field added to Attachment has to be passed here
    // too, or a move would not keep it.
    const Attachment moved(attachmentId, textMessageId, textMessage.roomId(), stored.attachmentState(),
                           stored.fileName(), stored.fileSize(), stored.fileChecksum(), stored.properties(),
                           stored.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch());
    dao->updateAttachment(moved);
    emit engineEvent(AttachmentUpdatedEngineEvent(moved, stored));
}

// Gives a null attachment for an unknown id without logging; the methods above test isNull() and
// decide themselves whether that is an error.
Attachment AttachmentEngineImpl::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId);
}

AttachmentSet AttachmentEngineImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet AttachmentEngineImpl::selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    return m_storage->attachmentDao()->selectAttachmentsByAttachmentIds(attachmentIds);
}

// Reads the ids and modification times of the whole room, then splits them into pages in memory.
// The page size is passed on unchecked.
EntityPageList AttachmentEngineImpl::attachmentPagesByRoomId(qint64 roomId, int attachmentsPerPage)
{
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId).toEntityPageList(attachmentsPerPage);
}

QByteArray AttachmentEngineImpl::attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage)
{
    return m_storage->attachmentDao()->attachmentSummaryChecksumByRoomId(roomId, attachmentsPerPage);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64 roomId,
                                                                              const EntityIdRange& range)
{
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId, range);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64 roomId)
{
    return m_storage->attachmentDao()->attachmentIdToLastModifiedMap(roomId);
}

qint64 AttachmentEngineImpl::attachmentCount()
{
    return m_storage->attachmentDao()->attachmentCount();
}
}

#include "moc_AttachmentEngineImpl.cpp"
