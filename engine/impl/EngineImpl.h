#pragma once

// The engine of the server: owns the storage it was built over and creates its sub-engines, in a
// fixed order, as its QObject children; each sub-engine's engineEvent is connected directly to
// the relay that re-emits it as Engine::engineEvent. Deleting the engine deletes the storage
// first, then the sub-engines in creation order. Main thread only.

#include <engine/Engine.h>

class Storage;

namespace engine_impl
{
class AttachmentDownloadTaskEngineImpl;
class AttachmentEngineImpl;
class AttachmentUploadTaskEngineImpl;
class LocalDataItemEngineImpl;
class RoomEngineImpl;
class ServerPropertyEngineImpl;
class TextMessageEngineImpl;
class UserEngineImpl;
class UserPictureEngineImpl;
class UserSessionSnapshotEngineImpl;
class UserToRoomRelationEngineImpl;

class EngineImpl : public Engine
{
    Q_OBJECT

public:
    EngineImpl(Storage* storage, QObject* parent);
    ~EngineImpl() override;

    UserEngine* userEngine() override;
    UserPictureEngine* userPictureEngine() override;
    RoomEngine* roomEngine() override;
    UserToRoomRelationEngine* userToRoomRelationEngine() override;
    TextMessageEngine* textMessageEngine() override;
    AttachmentEngine* attachmentEngine() override;
    AttachmentUploadTaskEngine* attachmentUploadTaskEngine() override;
    AttachmentDownloadTaskEngine* attachmentDownloadTaskEngine() override;
    LocalDataItemEngine* localDataItemEngine() override;
    QString databaseFilePathName() override;
    ServerPropertyEngine* serverPropertyEngine() override;
    UserSessionSnapshotEngine* userSessionSnapshotEngine() override;

private slots:
    void emitEngineEvent(const EngineEvent& event);

private:
    // Connects the new sub-engine's events to the relay and returns it.
    template <typename SubEngine>
    SubEngine* adopt(SubEngine* subEngine);

    Storage* m_storage;
    UserEngineImpl* m_userEngine = nullptr;
    UserPictureEngineImpl* m_userPictureEngine = nullptr;
    RoomEngineImpl* m_roomEngine = nullptr;
    UserToRoomRelationEngineImpl* m_userToRoomRelationEngine = nullptr;
    TextMessageEngineImpl* m_textMessageEngine = nullptr;
    AttachmentEngineImpl* m_attachmentEngine = nullptr;
    AttachmentUploadTaskEngineImpl* m_attachmentUploadTaskEngine = nullptr;
    AttachmentDownloadTaskEngineImpl* m_attachmentDownloadTaskEngine = nullptr;
    LocalDataItemEngineImpl* m_localDataItemEngine = nullptr;
    ServerPropertyEngineImpl* m_serverPropertyEngine = nullptr;
    UserSessionSnapshotEngineImpl* m_userSessionSnapshotEngine = nullptr;
};
}
