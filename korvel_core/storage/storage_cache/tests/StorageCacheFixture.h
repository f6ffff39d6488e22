#pragma once

// The storage cache as the server builds it (createStorageCache over the SQL storage) on a real
// SQLite file in a temporary folder, for the tests of the text message cache: the SQL text
// message DAO beneath it says what the database holds. Main thread only.

#include <storage/StorageCache.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class IssueFilter;
class StorageImpl;
class TextMessageDao;

namespace storage_cache_impl
{
class TextMessageCache;
}

namespace storage_test
{
class StorageCacheFixture
{
public:
    StorageCacheFixture();
    ~StorageCacheFixture();

    const QString& path() const { return m_path; }
    StorageCache& storage() { return *m_storage; }
    // The text message cache inside the storage cache.
    storage_cache_impl::TextMessageCache& cache();
    // The SQL text message DAO beneath it.
    TextMessageDao& sql();

    // Through the storage cache, as the engine writes them.
    void addUser(qint64 userId);
    void addRoom(qint64 roomId);
    void join(qint64 userId, qint64 roomId);
    void leave(qint64 userId, qint64 roomId);
    // Runs one statement on the storage's connection; fails the test on an error.
    void exec(const QString& sql);

    // Deletes the storage cache (which saves its snapshot and commits) and builds it again on the
    // same file, as a restart of the server does; cache() and sql() are new objects after it.
    void restart();

    // Empty when the cache answers every read below as the SQL DAO does on the same file, else
    // the first difference found: messages by id (one by one and as a set), per room the
    // last-modified maps (whole and for a range), the summary checksums (pages of 1, 3 and 10),
    // the authors and the discussion chart, per user the unread summary, and the issue charts.
    QString differenceFromSql(const QList<qint64>& roomIds, const QList<qint64>& userIds,
                              const QList<qint64>& textMessageIds, const QList<IssueFilter>& issueFilters);

private:
    void start();

    QTemporaryDir m_dir;
    QString m_path;
    StorageImpl* m_sql = nullptr;
    std::unique_ptr<StorageCache> m_storage;
};
}
