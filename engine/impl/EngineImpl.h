#pragma once

// The engine of the server: owns the storage it was built over and creates its sub-engines, in a
// fixed order, as its QObject children; each sub-engine's engineEvent is connected directly to
// the relay that re-emits it as Engine::engineEvent. Deleting the engine deletes the storage
// first, then the sub-engines in creation order. Main thread only.
//
// The user, user picture, room, local data item, server property and session snapshot engines
// are not built yet: their accessors return null and their members stay null until they land.

#include <engine/Engine.h>

class Storage;

namespace engine_impl
{
class AttachmentDownloadTaskEngineImpl;
class AttachmentEngineImpl;
class AttachmentUploadTaskEngineImpl;
class TextMessageEngineImpl;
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
    UserEngine* m_userEngine = nullptr;
    UserPictureEngine* m_userPictureEngine = nullptr;
    RoomEngine* m_roomEngine = nullptr;
    UserToRoomRelationEngineImpl* m_userToRoomRelationEngine = nullptr;
    TextMessageEngineImpl* m_textMessageEngine = nullptr;
    AttachmentEngineImpl* m_attachmentEngine = nullptr;
    AttachmentUploadTaskEngineImpl* m_attachmentUploadTaskEngine = nullptr;
    AttachmentDownloadTaskEngineImpl* m_attachmentDownloadTaskEngine = nullptr;
    LocalDataItemEngine* m_localDataItemEngine = nullptr;
    ServerPropertyEngine* m_serverPropertyEngine = nullptr;
    UserSessionSnapshotEngine* m_userSessionSnapshotEngine = nullptr;
};
}
