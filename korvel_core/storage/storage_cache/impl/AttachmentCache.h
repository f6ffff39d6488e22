#pragma once

// The attachment DAO the engine sees, over the SQL attachment DAO: the most recently used
// attachments and each text message's attachment ids (AttachmentHash), per room the
// id-to-last-modified map, and per room and page size the summary checksum. Writes go to the
// database first and then correct or drop what memory holds; bulk deletes empty memory first.
//
// Main thread only; no locks. Nothing held disagrees with the database after a write through this
// cache has returned (a failed bulk delete leaves memory empty, which is never wrong).

#include <storage/AttachmentDao.h>

#include <storage_cache/impl/AttachmentHash.h>
#include <storage_cache/impl/EntityIdToLastModifiedCache.h>
#include <storage_cache/impl/SummaryChecksumCache.h>

#include <QString>

namespace storage_cache_impl
{
class AttachmentCache : public AttachmentDao
{
public:
    // The SQL DAO; not owned.
    explicit AttachmentCache(AttachmentDao* attachmentDao);

    qint64 nextAttachmentId() override;
    void insertAttachment(const Attachment& attachment) override;
    // An attachment that is not stored is refused with a Critical log line; nothing is written.
    void updateAttachment(const Attachment& attachment) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomId(qint64 roomId) override;
    Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) override;
    FlatSet<qint64> attachmentIdsByUserId(qint64 userId) override;
    void deleteAttachmentsByTextMessageId(qint64 textMessageId) override;
    void deleteAttachmentsByUserId(qint64 userId) override;
    QByteArray attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage) override;
    qint64 attachmentCount() override;

    // AttachmentCache[m_attachmentHash=AttachmentHash[...], m_attachmentIdToLastModifiedCache.size()=1,
    // m_attachmentSummaryChecksumCache.size()=1]
    QString toString() const;
    void clear();

private:
    AttachmentDao* m_attachmentDao;
    AttachmentHash m_attachmentHash;
    EntityIdToLastModifiedCache m_attachmentIdToLastModifiedCache;
    SummaryChecksumCache m_attachmentSummaryChecksumCache;
};
}
