/*
 * Keeps three containers in step as single messages arrive, change or go: the top-level ids, the
 * replies under each of them, and the creation times. Both update operations pass one guard before
 * they touch anything. Conversion to and from bytes is handed to DiscussionChartSerializer, which
 * reads a chart through its getters and rebuilds it through the public constructor.
 */
#include <persistent_data_entities/DiscussionChart.h>

#include <persistent_data_entities/DiscussionChartSerializer.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDebug>

DiscussionChart::DiscussionChart(qint64 roomId, const FlatSet<qint64>& topLevelTextMessageIds,
                                 const QMap<qint64, FlatSet<qint64>>& topLevelTextMessageIdToDiscussionTextMessageIds,
                                 const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillis)
    : m_isNull(false),
      m_roomId(roomId),
      m_topLevelTextMessageIds(topLevelTextMessageIds),
      m_topLevelTextMessageIdToDiscussionTextMessageIds(topLevelTextMessageIdToDiscussionTextMessageIds),
      m_textMessageIdToCreatedUtcMillis(textMessageIdToCreatedUtcMillis)
{
}

FlatSet<qint64> DiscussionChart::discussionTextMessageIds(qint64 topLevelTextMessageId) const
{
    // QMap::value gives an empty set for an unknown id without adding an entry, unlike operator[].
    return m_topLevelTextMessageIdToDiscussionTextMessageIds.value(topLevelTextMessageId);
}

DiscussionChart DiscussionChart::fromByteArray(const QByteArray& bytes)
{
    return DiscussionChartSerializer::fromByteArray(bytes);
}

QByteArray DiscussionChart::toByteArray() const
{
    return DiscussionChartSerializer::toByteArray(*this);
}

bool DiscussionChart::canBeModifiedFor(const TextMessage& textMessage) const
{
    if (m_isNull) {
        qCritical() << "The modifier method cannot be called on a null DiscussionChart.";
        return false;
    }
    if (textMessage.roomId() != m_roomId) {
        qCritical() << "Wrong roomId";
        return false;
    }
    return true;
}

// Only adds: a message moved from parent 5 to parent 6 stays listed under 5 too unless its old
// state was deleted first.
void DiscussionChart::onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage& textMessage)
{
    if (!canBeModifiedFor(textMessage))
        return;
    if (textMessage.isInDiscussion()) {
        // The parent counts as top-level even before its own message is applied. Reply 12 under
        // parent 5 adds 5 to the top-level ids, 12 to the set of 5 and a time for 12, but no time
        // for 5.
        m_topLevelTextMessageIds.insert(textMessage.parentTextMessageId());
        m_topLevelTextMessageIdToDiscussionTextMessageIds[textMessage.parentTextMessageId()].insert(
            textMessage.textMessageId());
    } else {
        m_topLevelTextMessageIds.insert(textMessage.textMessageId());
    }
    m_textMessageIdToCreatedUtcMillis.insert(textMessage.textMessageId(), textMessage.createdUtcMillis());
}

void DiscussionChart::onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage& textMessage)
{
    if (!canBeModifiedFor(textMessage))
        return;
    m_topLevelTextMessageIds.remove(textMessage.textMessageId());
    if (textMessage.isInDiscussion()) {
        auto it = m_topLevelTextMessageIdToDiscussionTextMessageIds.find(textMessage.parentTextMessageId());
        if (it != m_topLevelTextMessageIdToDiscussionTextMessageIds.end()) {
            it->remove(textMessage.textMessageId());
            // Equality compares the maps, so a leftover entry 5 -> {} would make this chart differ
            // from one where 5 never had replies.
            if (it->isEmpty())
                m_topLevelTextMessageIdToDiscussionTextMessageIds.erase(it);
        }
    }
    m_textMessageIdToCreatedUtcMillis.remove(textMessage.textMessageId());
}
