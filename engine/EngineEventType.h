#pragma once

// The kind of an engine event: one signed 32-bit number, 0 to 29. The name of a value is the
// class name of its event; 3 and 26 have a name but no class and are never emitted.
// A plain value; any thread. A number outside the table can be held and prints as itself.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_ENGINE_EVENT_TYPE_VALUES(X)          \
    X(UserCreatedEngineEvent, 0)                    \
    X(UserUpdatedEngineEvent, 1)                    \
    X(UserDeletedEngineEvent, 2)                    \
    X(UserPictureCreatedEngineEvent, 3)             \
    X(UserPictureChangedEngineEvent, 4)             \
    X(UserPictureDeletedEngineEvent, 5)             \
    X(RoomCreatedEngineEvent, 6)                    \
    X(RoomUpdatedEngineEvent, 7)                    \
    X(RoomDeletedEngineEvent, 8)                    \
    X(ChatHistoryClearedEngineEvent, 9)             \
    X(UserToRoomRelationCreatedEngineEvent, 10)     \
    X(UserToRoomRelationUpdatedEngineEvent, 11)     \
    X(UserToRoomRelationDeletedEngineEvent, 12)     \
    X(TextMessagesCreatedEngineEvent, 13)           \
    X(TextMessagesUpdatedEngineEvent, 14)           \
    X(TextMessageDeletedEngineEvent, 15)            \
    X(AttachmentCreatedEngineEvent, 16)             \
    X(AttachmentUpdatedEngineEvent, 17)             \
    X(AttachmentDeletedEngineEvent, 18)             \
    X(AttachmentUploadTaskCreatedEngineEvent, 19)   \
    X(AttachmentUploadTaskUpdatedEngineEvent, 20)   \
    X(AttachmentUploadTaskDeletedEngineEvent, 21)   \
    X(AttachmentDownloadTaskCreatedEngineEvent, 22) \
    X(AttachmentDownloadTaskUpdatedEngineEvent, 23) \
    X(AttachmentDownloadTaskDeletedEngineEvent, 24) \
    X(LocalDataItemCreatedEngineEvent, 25)          \
    X(LocalDataItemUpdatedEngineEvent, 26)          \
    X(LocalDataItemDeletedEngineEvent, 27)          \
    X(ServerPropertyChangedEngineEvent, 28)         \
    X(TextMessagesMarkedAsReadEngineEvent, 29)

class EngineEventType
{
    KORVEL_ENUMERATION(EngineEventType, qint32, KORVEL_ENGINE_EVENT_TYPE_VALUES)

    // Any number, inside the table or not.
    explicit constexpr EngineEventType(int intValue) : m_value(static_cast<Value>(intValue)) {}
    // Every value of the table, ascending.
    static QList<EngineEventType> allValues();
};

#undef KORVEL_ENGINE_EVENT_TYPE_VALUES
