#include <engine/impl/EngineImpl.h>

#include <engine/impl/AttachmentDownloadTaskEngineImpl.h>
#include <engine/impl/AttachmentEngineImpl.h>
#include <engine/impl/AttachmentUploadTaskEngineImpl.h>
#include <engine/impl/LocalDataItemEngineImpl.h>
#include <engine/impl/RoomEngineImpl.h>
#include <engine/impl/ServerPropertyEngineImpl.h>
#include <engine/impl/TextMessageEngineImpl.h>
#include <engine/impl/UserEngineImpl.h>
#include <engine/impl/UserPictureEngineImpl.h>
#include <engine/impl/UserSessionSnapshotEngineImpl.h>
#include <engine/impl/UserToRoomRelationEngineImpl.h>

#include <storage/Storage.h>

namespace engine_impl
{
EngineImpl::EngineImpl(Storage* storage, QObject* parent) : Engine(parent), m_storage(storage)
{
    // The storage becomes the first child, so it is deleted before the sub-engines.
    m_storage->setParent(this);
    m_userEngine = adopt(new UserEngineImpl(m_storage, this));
    m_userPictureEngine = adopt(new UserPictureEngineImpl(m_storage, this));
    m_roomEngine = adopt(new RoomEngineImpl(m_storage, this));
    m_userToRoomRelationEngine = adopt(new UserToRoomRelationEngineImpl(m_storage, this));
    m_textMessageEngine = adopt(new TextMessageEngineImpl(m_storage, this));
    m_attachmentEngine = adopt(new AttachmentEngineImpl(m_storage, this));
    m_attachmentUploadTaskEngine = adopt(new AttachmentUploadTaskEngineImpl(m_storage, this));
    m_attachmentDownloadTaskEngine = adopt(new AttachmentDownloadTaskEngineImpl(m_storage, this));
    m_localDataItemEngine = adopt(new LocalDataItemEngineImpl(m_storage, this));
    m_serverPropertyEngine = adopt(new ServerPropertyEngineImpl(m_storage, this));
    m_userSessionSnapshotEngine = adopt(new UserSessionSnapshotEngineImpl(m_storage, this));
}

EngineImpl::~EngineImpl() = default;

template <typename SubEngine>
SubEngine* EngineImpl::adopt(SubEngine* subEngine)
{
    // Direct, whatever thread a caller might be on: a queued copy would keep only the base event.
    connect(subEngine, &SubEngine::engineEvent, this, &EngineImpl::emitEngineEvent, Qt::DirectConnection);
    return subEngine;
}

UserEngine* EngineImpl::userEngine()
{
    return m_userEngine;
}

UserPictureEngine* EngineImpl::userPictureEngine()
{
    return m_userPictureEngine;
}

RoomEngine* EngineImpl::roomEngine()
{
    return m_roomEngine;
}

UserToRoomRelationEngine* EngineImpl::userToRoomRelationEngine()
{
    return m_userToRoomRelationEngine;
}

TextMessageEngine* EngineImpl::textMessageEngine()
{
    return m_textMessageEngine;
}

AttachmentEngine* EngineImpl::attachmentEngine()
{
    return m_attachmentEngine;
}

AttachmentUploadTaskEngine* EngineImpl::attachmentUploadTaskEngine()
{
    return m_attachmentUploadTaskEngine;
}

AttachmentDownloadTaskEngine* EngineImpl::attachmentDownloadTaskEngine()
{
    return m_attachmentDownloadTaskEngine;
}

LocalDataItemEngine* EngineImpl::localDataItemEngine()
{
    return m_localDataItemEngine;
}

QString EngineImpl::databaseFilePathName()
{
    return m_storage->databaseFilePathName();
}

ServerPropertyEngine* EngineImpl::serverPropertyEngine()
{
    return m_serverPropertyEngine;
}

UserSessionSnapshotEngine* EngineImpl::userSessionSnapshotEngine()
{
    return m_userSessionSnapshotEngine;
}

void EngineImpl::emitEngineEvent(const EngineEvent& event)
{
    emit engineEvent(event);
}
}
