#pragma once

// The attachment cache's map of whole attachments by id: the 1,024 most recently used ones, read
// from the SQL attachment DAO on a miss, plus per text message the ids of its attachments as last
// read. Misses are not remembered. A write never puts the written attachment here: the owner tells
// it to forget the attachment and its message's id list, and the next read takes both from the
// database.
//
// Main thread only; no locks. At most 1,024 attachments are held after every operation; a held
// id list is the full list the database gave for that message.

#include <storage_cache/impl/RecencyHash.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/FlatSet.h>

#include <QHash>
#include <QString>

class AttachmentDao;

namespace storage_cache_impl
{
class AttachmentHash
{
public:
    static constexpr qint64 Capacity = 1024;

    // The DAO is not owned and must outlive the hash.
    explicit AttachmentHash(AttachmentDao* attachmentDao);

    // The null attachment when the id is not stored.
    Attachment findAttachmentByAttachmentId(qint64 attachmentId);
    // In id order; ids that are not stored are skipped. An empty set reads nothing.
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds);
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId);

    // Drops the attachment and the id list of its text message.
    void forget(const Attachment& attachment);
    void clear();

    qint64 size() const { return m_hash.size(); }
    qint64 textMessageCount() const { return m_textMessageIdToAttachmentIdsMap.size(); }
    bool contains(qint64 attachmentId) const { return m_hash.contains(attachmentId); }

    // AttachmentHash[m_hash.size()=2, m_textMessageIdToAttachmentIdsMap.size()=1]
    QString toString() const;

private:
    AttachmentDao* m_attachmentDao;
    RecencyHash<Attachment> m_hash;
    QHash<qint64, FlatSet<qint64>> m_textMessageIdToAttachmentIdsMap;
};
}
