#include "CachedTextMessageStorage.h"

#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/UserToRoomRelation.h>

namespace storage_test
{
CachedTextMessageStorage::CachedTextMessageStorage(StorageImpl* storageImpl)
    : Storage(nullptr)
    , m_storageImpl(storageImpl)
    , m_roomCache(std::make_unique<storage_cache_impl::RoomCache>(storageImpl->roomDao()))
    , m_userToRoomRelationCache(
          std::make_unique<storage_cache_impl::UserToRoomRelationCache>(storageImpl->userToRoomRelationDao()))
{
    buildTextMessageCache();
    m_userToRoomRelationCache->setMembershipChangedListener(
        [this](qint64 userId, qint64 roomId) { m_textMessageCache->onMembershipChanged(userId, roomId); });
}

CachedTextMessageStorage::~CachedTextMessageStorage() = default;

TextMessageDao& CachedTextMessageStorage::sql()
{
    return *m_storageImpl->textMessageDao();
}

void CachedTextMessageStorage::join(qint64 userId, qint64 roomId)
{
    m_userToRoomRelationCache->insertOrReplaceUserToRoomRelation(
        UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
}

void CachedTextMessageStorage::leave(qint64 userId, qint64 roomId)
{
    m_userToRoomRelationCache->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
}

bool CachedTextMessageStorage::restart()
{
    const QByteArray payload = m_textMessageCache->toByteArray();
    buildTextMessageCache();
    const bool restored = m_textMessageCache->fromByteArray(payload);
    if (!restored)
        m_textMessageCache->clear();
    return restored;
}

void CachedTextMessageStorage::buildTextMessageCache()
{
    m_textMessageCache.reset();
    m_textMessageCache =
        std::make_unique<storage_cache_impl::TextMessageCache>(m_storageImpl->textMessageDao(), this);
}

UserDao* CachedTextMessageStorage::userDao()
{
    return m_storageImpl->userDao();
}

UserPictureDao* CachedTextMessageStorage::userPictureDao()
{
    return m_storageImpl->userPictureDao();
}

RoomDao* CachedTextMessageStorage::roomDao()
{
    return m_roomCache.get();
}

UserToRoomRelationDao* CachedTextMessageStorage::userToRoomRelationDao()
{
    return m_userToRoomRelationCache.get();
}

TextMessageDao* CachedTextMessageStorage::textMessageDao()
{
    return m_textMessageCache.get();
}

AttachmentDao* CachedTextMessageStorage::attachmentDao()
{
    return m_storageImpl->attachmentDao();
}

AttachmentUploadTaskDao* CachedTextMessageStorage::attachmentUploadTaskDao()
{
    return m_storageImpl->attachmentUploadTaskDao();
}

AttachmentDownloadTaskDao* CachedTextMessageStorage::attachmentDownloadTaskDao()
{
    return m_storageImpl->attachmentDownloadTaskDao();
}

LocalDataItemDao* CachedTextMessageStorage::localDataItemDao()
{
    return m_storageImpl->localDataItemDao();
}

ServerPropertyDao* CachedTextMessageStorage::serverPropertyDao()
{
    return m_storageImpl->serverPropertyDao();
}

UserSessionSnapshotDao* CachedTextMessageStorage::userSessionSnapshotDao()
{
    return m_storageImpl->userSessionSnapshotDao();
}

const QString& CachedTextMessageStorage::databaseFilePathName() const
{
    return m_storageImpl->databaseFilePathName();
}
}
