#pragma once

// The part of the storage cache the text message cache leans on, over a real SQLite file: the
// room and membership caches in front of the SQL DAOs, the text message cache over the SQL text
// message DAO, and the membership cache's listener wired to the text message cache, as the storage
// cache composes them. Every other DAO is the SQL storage's own. Main thread only.

#include <storage/Storage.h>

#include <storage_cache/impl/RoomCache.h>
#include <storage_cache/impl/TextMessageCache.h>
#include <storage_cache/impl/UserToRoomRelationCache.h>

#include <QList>
#include <QString>

#include <memory>

class IssueFilter;
class StorageImpl;

namespace storage_test
{
class CachedTextMessageStorage : public Storage
{
public:
    // The SQL storage is not owned and must outlive this one.
    explicit CachedTextMessageStorage(StorageImpl* storageImpl);
    ~CachedTextMessageStorage() override;

    storage_cache_impl::TextMessageCache& cache() { return *m_textMessageCache; }
    TextMessageDao& sql();
    storage_cache_impl::UserToRoomRelationCache& memberships() { return *m_userToRoomRelationCache; }

    // Through the membership cache, as the engine makes them.
    void join(qint64 userId, qint64 roomId);
    void leave(qint64 userId, qint64 roomId);

    // A new text message cache, as after a restart of the server on the unchanged file: saves the
    // old one's snapshot payload and restores it into the new one (clearing it when refused).
    // Returns what fromByteArray gave.
    bool restart();

    // Empty when the cache answers every read below as the SQL DAO does on the same file, else
    // the first difference found: messages by id (one by one and as a set), per room the
    // last-modified maps (whole and for a range), the summary checksums (pages of 1, 3 and 10),
    // the authors and the discussion chart, per user the unread summary, and the issue charts.
    QString differenceFromSql(const QList<qint64>& roomIds, const QList<qint64>& userIds,
                              const QList<qint64>& textMessageIds, const QList<IssueFilter>& issueFilters);

    UserDao* userDao() override;
    UserPictureDao* userPictureDao() override;
    RoomDao* roomDao() override;
    UserToRoomRelationDao* userToRoomRelationDao() override;
    TextMessageDao* textMessageDao() override;
    AttachmentDao* attachmentDao() override;
    AttachmentUploadTaskDao* attachmentUploadTaskDao() override;
    AttachmentDownloadTaskDao* attachmentDownloadTaskDao() override;
    LocalDataItemDao* localDataItemDao() override;
    ServerPropertyDao* serverPropertyDao() override;
    UserSessionSnapshotDao* userSessionSnapshotDao() override;
    const QString& databaseFilePathName() const override;

private:
    void buildTextMessageCache();

    StorageImpl* m_storageImpl;
    std::unique_ptr<storage_cache_impl::RoomCache> m_roomCache;
    std::unique_ptr<storage_cache_impl::UserToRoomRelationCache> m_userToRoomRelationCache;
    std::unique_ptr<storage_cache_impl::TextMessageCache> m_textMessageCache;
};
}
