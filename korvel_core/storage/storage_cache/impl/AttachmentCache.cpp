/*
 * Routes lookups of attachments, last-modified maps and summary checksums through three memory
 * structures, while id allocation, the count and the ids by user go straight to the SQL DAO.
 * Single-row writes reach the database first, so a StorageException there skips the corrections to
 * memory. After a successful write all three structures are told of the affected rows, because
 * each holds a different view of the same data.
 */
#include <storage_cache/impl/AttachmentCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDebug>

namespace storage_cache_impl
{
// The checksum cache gets this object instead of the SQL DAO, so its calls come back through this
// cache and can use the last-modified maps already held.
AttachmentCache::AttachmentCache(AttachmentDao* attachmentDao)
    : m_attachmentDao(attachmentDao)
    , m_attachmentHash(attachmentDao)
    , m_attachmentIdToLastModifiedCache(attachmentDao)
    , m_attachmentSummaryChecksumCache(static_cast<AttachmentDao*>(this))
{
}

qint64 AttachmentCache::nextAttachmentId()
{
    return m_attachmentDao->nextAttachmentId();
}

void AttachmentCache::insertAttachment(const Attachment& attachment)
{
    m_attachmentDao->insertAttachment(attachment);
    // Needed although the attachment is new: a held id list of its text message, even an empty
    // one, lacks the new id and would keep hiding it.
    m_attachmentHash.forget(attachment);
    m_attachmentIdToLastModifiedCache.onEntityInserted(attachment);
    m_attachmentSummaryChecksumCache.invalidateRoomOf(attachment);
}

void AttachmentCache::updateAttachment(const Attachment& attachment)
{
    // The stored row, not the held copy: its room and message are what memory must correct.
    const Attachment stored = m_attachmentDao->findAttachmentByAttachmentId(attachment.attachmentId());
    if (stored.isNull()) {
        qCritical() << "Attachment not found by attachmentId" << attachment.attachmentId();
        return;
    }
    m_attachmentDao->updateAttachment(attachment);
    // Both rows are forgotten because an update may move the attachment. If it goes from message 5
    // to message 9, the stored row drops the id list of 5 and the new row that of 9. The checksums
    // of both rows' rooms are invalidated for the same reason.
    m_attachmentHash.forget(stored);
    m_attachmentHash.forget(attachment);
    m_attachmentIdToLastModifiedCache.onEntityUpdated(attachment, stored);
    m_attachmentSummaryChecksumCache.invalidateRoomsOf(attachment, stored);
}

void AttachmentCache::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    // Read before the delete, since the row names the text message and room whose held data must
    // go. An id that is not stored ends here without a write.
    const Attachment stored = findAttachmentByAttachmentId(attachmentId);
    if (stored.isNull())
        return;
    m_attachmentDao->deleteAttachmentByAttachmentId(attachmentId);
    m_attachmentHash.forget(stored);
    m_attachmentIdToLastModifiedCache.onEntityDeleted(stored);
    m_attachmentSummaryChecksumCache.invalidateRoomOf(stored);
}

void AttachmentCache::deleteAttachmentsByRoomId(qint64 roomId)
{
    // Only the room id is known here, not the attachments and messages affected, so everything is
    // dropped, other rooms' data included.
    clear();
    m_attachmentDao->deleteAttachmentsByRoomId(roomId);
}

Attachment AttachmentCache::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_attachmentHash.findAttachmentByAttachmentId(attachmentId);
}

AttachmentSet AttachmentCache::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return m_attachmentHash.selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet AttachmentCache::selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    return m_attachmentHash.selectAttachmentsByAttachmentIds(attachmentIds);
}

EntityIdToLastModifiedMap AttachmentCache::attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range)
{
    return m_attachmentIdToLastModifiedCache.entityIdToLastModifiedMap(roomId, range);
}

EntityIdToLastModifiedMap AttachmentCache::attachmentIdToLastModifiedMap(qint64 roomId)
{
    return m_attachmentIdToLastModifiedCache.entityIdToLastModifiedMap(roomId);
}

FlatSet<qint64> AttachmentCache::attachmentIdsByUserId(qint64 userId)
{
    return m_attachmentDao->attachmentIdsByUserId(userId);
}

void AttachmentCache::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    clear();
    m_attachmentDao->deleteAttachmentsByTextMessageId(textMessageId);
}

void AttachmentCache::deleteAttachmentsByUserId(qint64 userId)
{
    clear();
    m_attachmentDao->deleteAttachmentsByUserId(userId);
}

QByteArray AttachmentCache::attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage)
{
    return m_attachmentSummaryChecksumCache.checksum(roomId, attachmentsPerPage);
}

qint64 AttachmentCache::attachmentCount()
{
    return m_attachmentDao->attachmentCount();
}

QString AttachmentCache::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_attachmentHash.toString()", m_attachmentHash.toString());
    builder.add("m_attachmentIdToLastModifiedCache.size()", m_attachmentIdToLastModifiedCache.size());
    builder.add("m_attachmentSummaryChecksumCache.size()", m_attachmentSummaryChecksumCache.size());
    return builder.toString();
}

void AttachmentCache::clear()
{
    m_attachmentHash.clear();
    m_attachmentIdToLastModifiedCache.clear();
    m_attachmentSummaryChecksumCache.clear();
}
}
