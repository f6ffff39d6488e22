#pragma once

// The storage the engine is given: it owns the SQL storage it wraps and ten caches, one per cached
// DAO kind, each over the SQL DAO of its kind; session snapshots are not cached. The text message
// cache's derived data (unread summaries, discussion charts, summary checksums) is saved as one
// StorageCache local data item when the storage cache is deleted and restored, once, when the next
// one is built; the database's triggers delete that item at the first change of any other table,
// so a snapshot is only ever restored into the database it was taken from.
//
// Main thread only; no locks. The accessors return the same objects for the storage cache's whole
// life. A fault of the stored snapshot is logged and leaves every cache empty; database errors
// pass through unchanged, except while the snapshot is saved by the destructor, where they are
// logged.

#include <storage/StorageCache.h>

#include <QByteArray>

#include <memory>

namespace storage_cache_impl
{
class AttachmentCache;
class AttachmentDownloadTaskCache;
class AttachmentUploadTaskCache;
class LocalDataItemCache;
class RoomCache;
class ServerPropertyCache;
class TextMessageCache;
class UserCache;
class UserPictureCache;
class UserToRoomRelationCache;

class StorageCacheImpl : public StorageCache
{
public:
    // Takes the storage as its QObject child, builds the caches and restores the snapshot, deleting
    // every stored snapshot item.
    StorageCacheImpl(Storage* storage, QObject* parent);
    // Saves the snapshot, deletes the caches, then the inner storage (which commits the snapshot).
    ~StorageCacheImpl() override;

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
    KnownLoginPairDao* knownLoginPairDao() override;
    const QString& databaseFilePathName() const override;

    void clear() override;
    // StorageCacheImpl[UserCache[0], UserPictureCache[0], ...]: the ten caches in accessor order.
    QString toString() const override;
    void saveToLocalDataItem() override;

private:
    Q_DISABLE_COPY_MOVE(StorageCacheImpl)

    void loadFromLocalDataItem();
    // The text message cache's payload in the snapshot envelope of StorageCacheUtil.
    QByteArray toByteArray() const;
    // Clears every cache first; false, logged and every cache empty when the envelope or its
    // payload does not read. Elements after the digest are ignored.
    bool fromByteArray(const QByteArray& bytes);

    Storage* m_storage;
    std::unique_ptr<UserCache> m_userCache;
    std::unique_ptr<UserPictureCache> m_userPictureCache;
    std::unique_ptr<RoomCache> m_roomCache;
    std::unique_ptr<UserToRoomRelationCache> m_userToRoomRelationCache;
    std::unique_ptr<TextMessageCache> m_textMessageCache;
    std::unique_ptr<AttachmentCache> m_attachmentCache;
    std::unique_ptr<AttachmentUploadTaskCache> m_attachmentUploadTaskCache;
    std::unique_ptr<AttachmentDownloadTaskCache> m_attachmentDownloadTaskCache;
    std::unique_ptr<LocalDataItemCache> m_localDataItemCache;
    std::unique_ptr<ServerPropertyCache> m_serverPropertyCache;
};
}
