#pragma once

// The issue charts the text message cache has answered, keyed by filter, where a filter without
// rooms stands for all rooms that exist when it is asked. Any write of an issue drops every chart.
// Not saved in the snapshot.
//
// Main thread only; no locks. Every held chart equals what the SQL DAO gives for its key now;
// nothing is bounded, charts leave only all at once.

#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>

#include <QHash>

class Storage;
class TextMessage;
class TextMessageDao;

namespace storage_cache_impl
{
class IssueChartCache
{
public:
    // The SQL DAO computes charts; the storage (the storage cache) lists the rooms. Neither is owned.
    IssueChartCache(TextMessageDao* textMessageDao, Storage* storage);

    IssueChart issueChart(const IssueFilter& issueFilter);

    // Both clear the cache when a message concerned is an issue.
    void onTextMessageInsertedOrDeleted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);

    void clear();
    // The number of held charts.
    qint64 size() const { return m_chartsByFilter.size(); }

private:
    TextMessageDao* m_textMessageDao;
    QHash<IssueFilter, IssueChart> m_chartsByFilter;
    Storage* m_storage;
};
}
