/*
 * Builds the caches over the DAOs of the inner storage, hands them out as the DAO interfaces and
 * carries the text message cache's derived data from one run to the next. Construction goes from
 * caches to membership listener to snapshot, since loading works through the finished caches.
 * Destruction runs the other way: the snapshot is saved while the caches still stand, then they
 * go, then the inner storage. Saving and loading both pass through this object's own local data
 * item DAO and the envelope functions of StorageCacheUtil.
 */
#include <storage_cache/impl/StorageCacheImpl.h>

#include <storage_cache/impl/AttachmentCache.h>
#include <storage_cache/impl/AttachmentDownloadTaskCache.h>
#include <storage_cache/impl/AttachmentUploadTaskCache.h>
#include <storage_cache/impl/LocalDataItemCache.h>
#include <storage_cache/impl/RoomCache.h>
#include <storage_cache/impl/ServerPropertyCache.h>
#include <storage_cache/impl/StorageCacheUtil.h>
#include <storage_cache/impl/TextMessageCache.h>
#include <storage_cache/impl/UserCache.h>
#include <storage_cache/impl/UserPictureCache.h>
#include <storage_cache/impl/UserToRoomRelationCache.h>

#include <storage/StorageException.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDebug>
#include <QStringList>

#include <exception>

namespace storage_cache_impl
{
// If something here throws, the destructor does not run: no snapshot is saved, and the caches
// built so far are released by their unique_ptr members before the QObject base deletes the inner
// storage.
StorageCacheImpl::StorageCacheImpl(Storage* storage, QObject* parent) : StorageCache(parent), m_storage(storage)
{
    // As a child the inner storage also goes when this constructor throws.
    m_storage->setParent(this);
    m_userCache = std::make_unique<UserCache>(m_storage->userDao());
    m_userPictureCache = std::make_unique<UserPictureCache>(m_storage->userPictureDao());
    m_roomCache = std::make_unique<RoomCache>(m_storage->roomDao());
    m_userToRoomRelationCache = std::make_unique<UserToRoomRelationCache>(m_storage->userToRoomRelationDao());
    // It is given this object and not the inner storage, so what it asks of other DAOs goes
    // through the caches. The caches built further down are still null at this point and their
    // accessors would return null, so the storage must not be used for them before this
    // constructor has built them.
    m_textMessageCache = std::make_unique<TextMessageCache>(m_storage->textMessageDao(), this);
    m_attachmentCache = std::make_unique<AttachmentCache>(m_storage->attachmentDao());
    m_attachmentUploadTaskCache = std::make_unique<AttachmentUploadTaskCache>(m_storage->attachmentUploadTaskDao());
    m_attachmentDownloadTaskCache =
        std::make_unique<AttachmentDownloadTaskCache>(m_storage->attachmentDownloadTaskDao());
    m_localDataItemCache = std::make_unique<LocalDataItemCache>(m_storage->localDataItemDao());
    m_serverPropertyCache = std::make_unique<ServerPropertyCache>(m_storage->serverPropertyDao());

    // A user's unread summary covers the rooms the user is in, so a membership written through
    // this storage drops that user's summary; the next request computes it from the new rooms.
    m_userToRoomRelationCache->setMembershipChangedListener([this](qint64 userId, qint64 roomId) {
        m_textMessageCache->onMembershipChanged(userId, roomId);
    });

    loadFromLocalDataItem();
}

// No exception may leave a destructor, as that would end the program, so each kind is caught and
// logged. A failed save does not stop the cleanup below.
StorageCacheImpl::~StorageCacheImpl()
{
    try {
        // Comes first because it needs the text message cache for the bytes and the local data
        // item cache for the writing.
        saveToLocalDataItem();
    } catch (const StorageException& exception) {
        qCritical() << exception.toString();
    } catch (const std::exception& exception) {
        qCritical() << "Cannot save StorageCacheImpl:" << exception.what();
    } catch (...) {
        qCritical() << "Cannot save StorageCacheImpl";
    }
    // The caches were built on DAO pointers taken from the inner storage, so all of them go before
    // it does.
    m_userCache.reset();
    m_userPictureCache.reset();
    m_roomCache.reset();
    // Its listener calls into m_textMessageCache, so it goes before that cache and cannot call a
    // deleted one.
    m_userToRoomRelationCache.reset();
    m_textMessageCache.reset();
    m_attachmentCache.reset();
    m_attachmentUploadTaskCache.reset();
    m_attachmentDownloadTaskCache.reset();
    m_localDataItemCache.reset();
    // Deleting the inner storage by hand afterwards is no double delete: a QObject child takes
    // itself off its parent's list when it is destroyed.
    m_serverPropertyCache.reset();
    // Commits the batch that holds the snapshot.
    delete m_storage;
}

// This accessor and those of the other caches lend a pointer that stays owned here and ends with
// this object. Writes have to go through it: a write made directly on the inner storage's DAO
// would not reach the cache.
UserDao* StorageCacheImpl::userDao()
{
    return m_userCache.get();
}

UserPictureDao* StorageCacheImpl::userPictureDao()
{
    return m_userPictureCache.get();
}

RoomDao* StorageCacheImpl::roomDao()
{
    return m_roomCache.get();
}

UserToRoomRelationDao* StorageCacheImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationCache.get();
}

TextMessageDao* StorageCacheImpl::textMessageDao()
{
    return m_textMessageCache.get();
}

AttachmentDao* StorageCacheImpl::attachmentDao()
{
    return m_attachmentCache.get();
}

AttachmentUploadTaskDao* StorageCacheImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskCache.get();
}

AttachmentDownloadTaskDao* StorageCacheImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskCache.get();
}

LocalDataItemDao* StorageCacheImpl::localDataItemDao()
{
    return m_localDataItemCache.get();
}

ServerPropertyDao* StorageCacheImpl::serverPropertyDao()
{
    return m_serverPropertyCache.get();
}

// Comes from the inner storage without a cache in front, so clear has nothing to drop for it.
UserSessionSnapshotDao* StorageCacheImpl::userSessionSnapshotDao()
{
    return m_storage->userSessionSnapshotDao();
}

// Passed through uncached as well.
KnownLoginPairDao* StorageCacheImpl::knownLoginPairDao()
{
    return m_storage->knownLoginPairDao();
}

const QString& StorageCacheImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

// Also runs during construction, through loadFromLocalDataItem and fromByteArray, so all ten
// caches must exist before the snapshot is loaded.
void StorageCacheImpl::clear()
{
    m_userCache->clear();
    m_userPictureCache->clear();
    m_roomCache->clear();
    m_userToRoomRelationCache->clear();
    m_textMessageCache->clear();
    m_attachmentCache->clear();
    m_attachmentUploadTaskCache->clear();
    m_attachmentDownloadTaskCache->clear();
    m_localDataItemCache->clear();
    m_serverPropertyCache->clear();
}

QString StorageCacheImpl::toString() const
{
    const QStringList texts = {m_userCache->toString(),
                               m_userPictureCache->toString(),
                               m_roomCache->toString(),
                               m_userToRoomRelationCache->toString(),
                               m_textMessageCache->toString(),
                               m_attachmentCache->toString(),
                               m_attachmentUploadTaskCache->toString(),
                               m_attachmentDownloadTaskCache->toString(),
                               m_localDataItemCache->toString(),
                               m_serverPropertyCache->toString()};
    return KORVEL_SHORT_CLASS_NAME + QLatin1Char('[') + texts.join(QLatin1String(", ")) + QLatin1Char(']');
}

void StorageCacheImpl::saveToLocalDataItem()
{
    LocalDataItemDao* dao = localDataItemDao();
    // Deleting the items by type drops the triggers, so taking the new id (a row change of the id
    // counter) cannot delete the new item; inserting it installs them again.
    dao->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    const QByteArray bytes = toByteArray();
    const qint64 localDataItemId = dao->nextLocalDataItemId();
    dao->insertOrReplaceLocalDataItem(LocalDataItem(localDataItemId, LocalDataItemDataType::StorageCache, bytes));
}

void StorageCacheImpl::loadFromLocalDataItem()
{
    LocalDataItemDao* dao = localDataItemDao();
    const LocalDataItemList items = dao->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
    // Besides saving work, this guards the call of last below, which needs at least one item.
    if (items.isEmpty())
        return;
    // Gone before it is read: a snapshot that cannot be restored is not tried again at the next start.
    dao->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    // The list was fetched before the deletion, so its items can still be read. If several were
    // stored, only the last one returned is used and the others are simply gone. A failed restore
    // does not stop construction.
    if (!fromByteArray(items.last().data()))
        qCritical() << "Can't deserialize StorageCacheImpl, app start may slow down";
}

// The other nine caches have no part in the snapshot and start empty.
QByteArray StorageCacheImpl::toByteArray() const
{
    return StorageCacheUtil::toEnvelope(m_textMessageCache->toByteArray());
}

bool StorageCacheImpl::fromByteArray(const QByteArray& bytes)
{
    // Entries held before the call must not mix with restored ones.
    clear();
    const std::optional<QByteArray> payload = StorageCacheUtil::payloadFromEnvelope(bytes);
    if (!payload)
        return false;
    if (!m_textMessageCache->fromByteArray(*payload)) {
        // The text message cache may have taken over its first sections before a later one failed,
        // so everything is dropped again and no partly restored state remains.
        clear();
        return false;
    }
    return true;
}
}
