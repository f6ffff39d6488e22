/*
 * Finds attachments by id in a bounded map, and by text message in two steps: the message's held
 * id list, then the by-id lookup. A message without a held list is read from the DAO, which fills
 * both maps.
 */
#include <storage_cache/impl/AttachmentHash.h>

#include <storage/AttachmentDao.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
AttachmentHash::AttachmentHash(AttachmentDao* attachmentDao) : m_attachmentDao(attachmentDao), m_hash(Capacity)
{
}

Attachment AttachmentHash::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_hash.findOrRead(attachmentId,
                             [this](qint64 id) { return m_attachmentDao->findAttachmentByAttachmentId(id); });
}

AttachmentSet AttachmentHash::selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    return AttachmentSet(m_hash.findOrReadAll(
        attachmentIds, [this](qint64 id) { return m_attachmentDao->findAttachmentByAttachmentId(id); }));
}

AttachmentSet AttachmentHash::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    const auto held = m_textMessageIdToAttachmentIdsMap.constFind(textMessageId);
    if (held != m_textMessageIdToAttachmentIdsMap.cend())
        return selectAttachmentsByAttachmentIds(held.value());
    const AttachmentSet attachments = m_attachmentDao->selectAttachmentsByTextMessageId(textMessageId);
    // An empty list is remembered too: a message without attachments is not asked for again.
    m_textMessageIdToAttachmentIdsMap.insert(textMessageId, attachments.attachmentIds());
    // Above 1,024 attachments the map cannot keep them all, but the caller still gets the DAO's
    // complete set.
    for (const Attachment& attachment : attachments.list())
        m_hash.insert(attachment.attachmentId(), attachment);
    return attachments;
}

void AttachmentHash::forget(const Attachment& attachment)
{
    m_hash.remove(attachment.attachmentId());
    // The list is dropped whole, not edited, and the message id comes from the argument. An
    // attachment that changes messages must therefore be forgotten once with its old row and once
    // with its new one.
    m_textMessageIdToAttachmentIdsMap.remove(attachment.textMessageId());
}

void AttachmentHash::clear()
{
    m_hash.clear();
    m_textMessageIdToAttachmentIdsMap.clear();
}

QString AttachmentHash::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_hash.size()", m_hash.size());
    builder.add("m_textMessageIdToAttachmentIdsMap.size()", m_textMessageIdToAttachmentIdsMap.size());
    return builder.toString();
}
}
