#pragma once

// The business layer of the server: one object that hands out a sub-engine per kind of entity.
// Each sub-engine checks a change (existence only: a new id is free, the user, room, message or
// attachment it names is stored; permissions are decided by the caller), writes it through the
// storage and announces it as one EngineEvent, which the engine re-emits on engineEvent, so a
// listener connects once and hears every change.
//
// Main thread only, like the storage beneath it; no locks. Delivery is synchronous: engineEvent
// reaches every listener, in connection order, after the write and before the operation returns,
// with an event that lives only while it is delivered. Connect to it directly, never queued.
// A refused change logs one Critical line, writes nothing and emits nothing. A StorageException
// passes through the engine to the caller.
//
// The engine owns the storage it is built over (its first QObject child) and its sub-engines;
// every accessor returns the same object for the engine's whole life.

#include <engine/EngineEvent.h>

#include <QObject>
#include <QString>

class AttachmentDownloadTaskEngine;
class AttachmentEngine;
class AttachmentUploadTaskEngine;
class LocalDataItemEngine;
class RoomEngine;
class ServerPropertyEngine;
class Storage;
class TextMessageEngine;
class UserEngine;
class UserPictureEngine;
class UserSessionSnapshotEngine;
class UserToRoomRelationEngine;

class Engine : public QObject
{
    Q_OBJECT

public:
    explicit Engine(QObject* parent);

    // The engine over the storage (in the server the storage cache), which it takes as its child.
    static Engine* create(Storage* storage, QObject* parent);

    virtual UserEngine* userEngine() = 0;
    virtual UserPictureEngine* userPictureEngine() = 0;
    virtual RoomEngine* roomEngine() = 0;
    virtual UserToRoomRelationEngine* userToRoomRelationEngine() = 0;
    virtual TextMessageEngine* textMessageEngine() = 0;
    virtual AttachmentEngine* attachmentEngine() = 0;
    virtual AttachmentUploadTaskEngine* attachmentUploadTaskEngine() = 0;
    virtual AttachmentDownloadTaskEngine* attachmentDownloadTaskEngine() = 0;
    virtual LocalDataItemEngine* localDataItemEngine() = 0;
    // Whatever the storage's databaseFilePathName gives; the engine holds no copy.
    virtual QString databaseFilePathName() = 0;
    virtual ServerPropertyEngine* serverPropertyEngine() = 0;
    virtual UserSessionSnapshotEngine* userSessionSnapshotEngine() = 0;

signals:
    void engineEvent(const EngineEvent& event);
};
