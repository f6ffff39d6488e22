#include <persistent_data_entities/AttachmentSet.h>

#include <persistent_data_entities/EntitySetUtil.h>

namespace
{
qint64 attachmentKey(const Attachment& attachment)
{
    return attachment.attachmentId();
}
}

AttachmentSet::AttachmentSet(const QList<Attachment>& attachments) : m_list(attachments)
{
    EntitySetUtil::normalize(m_list, attachmentKey);
}

void AttachmentSet::insertOrReplace(const Attachment& attachment)
{
    EntitySetUtil::insertOrReplace(m_list, attachmentKey, attachment);
}

FlatSet<qint64> AttachmentSet::attachmentIds() const
{
    return EntitySetUtil::ids(m_list, attachmentKey);
}
