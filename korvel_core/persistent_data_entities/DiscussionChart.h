#pragma once

// The outline of one room's messages: the top-level messages, the replies under each of them, and
// the creation time of every message. The storage builds it per room, the storage cache keeps it
// current through the two update operations (a changed message is applied as the deletion of its
// old state, then the insertion of its new one) and snapshots it; the engine reads replies from it.
// A plain value (implicitly shared containers); one thread changes a chart at a time.
// The chart never moves a message: replies of a deleted top-level message stay under its id
// until each is deleted in turn. No empty reply set is kept after a deletion.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>
#include <QMap>

class TextMessage;

class DiscussionChart
{
public:
    // The null chart.
    DiscussionChart() = default;
    // Stores the parts without any test.
    DiscussionChart(qint64 roomId, const FlatSet<qint64>& topLevelTextMessageIds,
                    const QMap<qint64, FlatSet<qint64>>& topLevelTextMessageIdToDiscussionTextMessageIds,
                    const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& topLevelTextMessageIds() const { return m_topLevelTextMessageIds; }
    const QMap<qint64, FlatSet<qint64>>& topLevelTextMessageIdToDiscussionTextMessageIds() const
    {
        return m_topLevelTextMessageIdToDiscussionTextMessageIds;
    }
    const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillis() const { return m_textMessageIdToCreatedUtcMillis; }

    // The reply ids under a top-level message; empty when it has none.
    FlatSet<qint64> discussionTextMessageIds(qint64 topLevelTextMessageId) const;

    // Empty or damaged bytes give the null chart.
    static DiscussionChart fromByteArray(const QByteArray& bytes);
    // Zero bytes for the null chart.
    QByteArray toByteArray() const;

    // For the storage cache's chart cache only. On the null chart, or with a message of another
    // room, both log and change nothing.
    void onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage& textMessage);
    void onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage& textMessage);

    friend bool operator==(const DiscussionChart&, const DiscussionChart&) = default;

private:
    bool canBeModifiedFor(const TextMessage& textMessage) const;

    bool m_isNull = true;
    qint64 m_roomId = 0;
    FlatSet<qint64> m_topLevelTextMessageIds;
    QMap<qint64, FlatSet<qint64>> m_topLevelTextMessageIdToDiscussionTextMessageIds;
    QMap<qint64, qint64> m_textMessageIdToCreatedUtcMillis;
};
