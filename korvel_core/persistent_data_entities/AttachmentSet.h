#pragma once

// Attachments kept sorted by attachment id, one per id: what the storage returns for a message or
// for given ids, and what the protocol carries.
// A plain value: copies share the list until one is changed; one thread changes a set at a time.
// Invariant: attachment ids strictly ascending.

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/FlatSet.h>

#include <QList>

class AttachmentSet
{
public:
    AttachmentSet() = default;
    // Any order; of several attachments with one id, one survives.
    explicit AttachmentSet(const QList<Attachment>& attachments);

    qsizetype size() const { return m_list.size(); }
    const QList<Attachment>& list() const { return m_list; }

    // Replaces an attachment with the same id as a whole, in its place; otherwise inserts in id
    // order.
    void insertOrReplace(const Attachment& attachment);

    FlatSet<qint64> attachmentIds() const;

private:
    QList<Attachment> m_list;
};
