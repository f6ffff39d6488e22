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

class Storage;

// The sub-engines, in the order the engine creates them: X(class, accessor).
#define KORVEL_SUB_ENGINES(X)                                   \
    X(UserEngine, userEngine)                                   \
    X(UserPictureEngine, userPictureEngine)                     \
    X(RoomEngine, roomEngine)                                   \
    X(UserToRoomRelationEngine, userToRoomRelationEngine)       \
    X(TextMessageEngine, textMessageEngine)                     \
    X(AttachmentEngine, attachmentEngine)                       \
    X(AttachmentUploadTaskEngine, attachmentUploadTaskEngine)   \
    X(AttachmentDownloadTaskEngine, attachmentDownloadTaskEngine) \
    X(LocalDataItemEngine, localDataItemEngine)                 \
    X(ServerPropertyEngine, serverPropertyEngine)               \
    X(UserSessionSnapshotEngine, userSessionSnapshotEngine)

#define KORVEL_SUB_ENGINE_DECLARATION(Type, accessor) class Type;
#define KORVEL_SUB_ENGINE_ACCESSOR(Type, accessor) virtual Type* accessor() = 0;
KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_DECLARATION)

class Engine : public QObject
{
    Q_OBJECT

public:
    explicit Engine(QObject* parent);

    // The engine over the storage (in the server the storage cache), which it takes as its child.
    static Engine* create(Storage* storage, QObject* parent);

    KORVEL_SUB_ENGINES(KORVEL_SUB_ENGINE_ACCESSOR)
    // Whatever the storage's databaseFilePathName gives; the engine holds no copy.
    virtual QString databaseFilePathName() = 0;

signals:
    void engineEvent(const EngineEvent& event);
};
