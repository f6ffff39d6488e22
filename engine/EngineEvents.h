#pragma once

// The 28 engine events, one class per value of EngineEventType except 3 and 26. Each holds copies
// of what it reports (implicitly shared, so building one is cheap) and nothing that refers back
// into the storage; see EngineEvent.h for delivery and lifetime.
//
// Each is declared from its field list, as the protocol's messages are (FieldList.h): a row
// F(type, name, {}, codec) gives the member m_<name>, the constructor parameter in row order and the
// getter <name>(); the codec says only how toString shows the field (Hidden: not at all, so an event
// whose fields are all hidden prints its name and "[]").

#include <engine/EngineEvent.h>

#include <client_server_protocol/src/FieldList.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentDownloadTask.h>
#include <persistent_data_entities/AttachmentUploadTask.h>
#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/User.h>

#define KORVEL_ENGINE_EVENT(Name)                                                                  \
    class Name : public EngineEvent                                                                \
    {                                                                                              \
    public:                                                                                        \
        Name(KORVEL_MF_PARAMS(KORVEL_FIELDS_##Name))                                               \
            : EngineEvent(EngineEventType::Name) KORVEL_FIELDS_##Name(KORVEL_MF_INIT)              \
        {                                                                                          \
        }                                                                                          \
        KORVEL_FIELDS_##Name(KORVEL_MF_GETTER)                                                     \
        QString toString() const override;                                                         \
                                                                                                   \
    private:                                                                                       \
        friend struct EngineEventText;                                                             \
        template <typename Self, typename Visit>                                                   \
        static void forEachField(Self& self, Visit&& visit)                                        \
        {                                                                                          \
            KORVEL_FIELDS_##Name(KORVEL_MF_VISIT)                                                  \
        }                                                                                          \
        KORVEL_FIELDS_##Name(KORVEL_MF_MEMBER)                                                     \
    };

// Users

#define KORVEL_FIELDS_UserCreatedEngineEvent(F) \
    F(qint64, userId, {}, Hidden)
KORVEL_ENGINE_EVENT(UserCreatedEngineEvent)

#define KORVEL_FIELDS_UserUpdatedEngineEvent(F) \
    F(User, user, {}, Hidden)                   \
    F(User, oldUser, {}, Hidden)
KORVEL_ENGINE_EVENT(UserUpdatedEngineEvent)

#define KORVEL_FIELDS_UserDeletedEngineEvent(F)        \
    F(qint64, userId, {}, Plain)                       \
    F(FlatSet<qint64>, deletedAttachmentIds, {}, Size) \
    F(FlatSet<qint64>, usersToNotify, {}, Ids)
KORVEL_ENGINE_EVENT(UserDeletedEngineEvent)

// User pictures

#define KORVEL_FIELDS_UserPictureChangedEngineEvent(F) \
    F(qint64, userId, {}, Plain)
KORVEL_ENGINE_EVENT(UserPictureChangedEngineEvent)

#define KORVEL_FIELDS_UserPictureDeletedEngineEvent(F) \
    F(qint64, userId, {}, Plain)
KORVEL_ENGINE_EVENT(UserPictureDeletedEngineEvent)

// Rooms

#define KORVEL_FIELDS_RoomCreatedEngineEvent(F) \
    F(qint64, roomId, {}, Plain)
KORVEL_ENGINE_EVENT(RoomCreatedEngineEvent)

#define KORVEL_FIELDS_RoomUpdatedEngineEvent(F) \
    F(qint64, roomId, {}, Plain)
KORVEL_ENGINE_EVENT(RoomUpdatedEngineEvent)

#define KORVEL_FIELDS_RoomDeletedEngineEvent(F)        \
    F(qint64, roomId, {}, Plain)                       \
    F(FlatSet<qint64>, deletedAttachmentIds, {}, Size) \
    F(FlatSet<qint64>, usersToNotify, {}, Ids)
KORVEL_ENGINE_EVENT(RoomDeletedEngineEvent)

#define KORVEL_FIELDS_ChatHistoryClearedEngineEvent(F) \
    F(qint64, roomId, {}, Plain)                       \
    F(FlatSet<qint64>, deletedAttachmentIds, {}, Size) \
    F(FlatSet<qint64>, usersToNotify, {}, Ids)
KORVEL_ENGINE_EVENT(ChatHistoryClearedEngineEvent)

// Memberships

#define KORVEL_FIELDS_UserToRoomRelationCreatedEngineEvent(F) \
    F(qint64, userId, {}, Plain)                              \
    F(qint64, roomId, {}, Plain)
KORVEL_ENGINE_EVENT(UserToRoomRelationCreatedEngineEvent)

#define KORVEL_FIELDS_UserToRoomRelationUpdatedEngineEvent(F) \
    F(qint64, userId, {}, Plain)                              \
    F(qint64, roomId, {}, Plain)
KORVEL_ENGINE_EVENT(UserToRoomRelationUpdatedEngineEvent)

#define KORVEL_FIELDS_UserToRoomRelationDeletedEngineEvent(F) \
    F(qint64, userId, {}, Plain)                              \
    F(qint64, roomId, {}, Plain)                              \
    F(FlatSet<qint64>, usersToNotify, {}, Ids)
KORVEL_ENGINE_EVENT(UserToRoomRelationDeletedEngineEvent)

// Text messages

// True from the single-message creation, false from the bulk create-or-update.
#define KORVEL_FIELDS_TextMessagesCreatedEngineEvent(F) \
    F(TextMessageSet, textMessages, {}, Plain)          \
    F(bool, isNewlyCreated, {}, Plain)
KORVEL_ENGINE_EVENT(TextMessagesCreatedEngineEvent)

#define KORVEL_FIELDS_TextMessagesUpdatedEngineEvent(F) \
    F(TextMessageSet, textMessages, {}, Plain)          \
    F(TextMessageSet, oldTextMessages, {}, Plain)
KORVEL_ENGINE_EVENT(TextMessagesUpdatedEngineEvent)

#define KORVEL_FIELDS_TextMessageDeletedEngineEvent(F) \
    F(TextMessage, deletedTextMessage, {}, Hidden)
KORVEL_ENGINE_EVENT(TextMessageDeletedEngineEvent)

// The ids are those the reader's read time was set on, so that listeners (the push delay queue)
// know which messages the bulk marks covered.
#define KORVEL_FIELDS_TextMessagesMarkedAsReadEngineEvent(F) \
    F(qint64, readerUserId, {}, Hidden)                      \
    F(FlatSet<qint64>, textMessageIds, {}, Hidden)
KORVEL_ENGINE_EVENT(TextMessagesMarkedAsReadEngineEvent)

// Attachments

#define KORVEL_FIELDS_AttachmentCreatedEngineEvent(F) \
    F(Attachment, attachment, {}, Hidden)
KORVEL_ENGINE_EVENT(AttachmentCreatedEngineEvent)

#define KORVEL_FIELDS_AttachmentUpdatedEngineEvent(F) \
    F(Attachment, attachment, {}, Hidden)             \
    F(Attachment, oldAttachment, {}, Hidden)
KORVEL_ENGINE_EVENT(AttachmentUpdatedEngineEvent)

// The server core removes the attachment's file when it sees this event.
#define KORVEL_FIELDS_AttachmentDeletedEngineEvent(F) \
    F(qint64, attachmentId, {}, Hidden)               \
    F(qint64, textMessageId, {}, Hidden)
KORVEL_ENGINE_EVENT(AttachmentDeletedEngineEvent)

// Attachment transfer tasks

#define KORVEL_FIELDS_AttachmentUploadTaskCreatedEngineEvent(F) \
    F(AttachmentUploadTask, attachmentUploadTask, {}, Plain)    \
    F(Attachment, attachment, {}, Plain)
KORVEL_ENGINE_EVENT(AttachmentUploadTaskCreatedEngineEvent)

#define KORVEL_FIELDS_AttachmentUploadTaskUpdatedEngineEvent(F) \
    F(AttachmentUploadTask, attachmentUploadTask, {}, Plain)    \
    F(AttachmentUploadTask, oldAttachmentUploadTask, {}, Plain)
KORVEL_ENGINE_EVENT(AttachmentUploadTaskUpdatedEngineEvent)

#define KORVEL_FIELDS_AttachmentUploadTaskDeletedEngineEvent(F)     \
    F(AttachmentUploadTask, deletedAttachmentUploadTask, {}, Plain)
KORVEL_ENGINE_EVENT(AttachmentUploadTaskDeletedEngineEvent)

#define KORVEL_FIELDS_AttachmentDownloadTaskCreatedEngineEvent(F) \
    F(AttachmentDownloadTask, attachmentDownloadTask, {}, Plain)  \
    F(Attachment, attachment, {}, Plain)
KORVEL_ENGINE_EVENT(AttachmentDownloadTaskCreatedEngineEvent)

#define KORVEL_FIELDS_AttachmentDownloadTaskUpdatedEngineEvent(F)   \
    F(AttachmentDownloadTask, attachmentDownloadTask, {}, Plain)    \
    F(AttachmentDownloadTask, oldAttachmentDownloadTask, {}, Plain)
KORVEL_ENGINE_EVENT(AttachmentDownloadTaskUpdatedEngineEvent)

#define KORVEL_FIELDS_AttachmentDownloadTaskDeletedEngineEvent(F)       \
    F(AttachmentDownloadTask, deletedAttachmentDownloadTask, {}, Plain)
KORVEL_ENGINE_EVENT(AttachmentDownloadTaskDeletedEngineEvent)

// Local data items

#define KORVEL_FIELDS_LocalDataItemCreatedEngineEvent(F) \
    F(LocalDataItem, localDataItem, {}, Plain)
KORVEL_ENGINE_EVENT(LocalDataItemCreatedEngineEvent)

#define KORVEL_FIELDS_LocalDataItemDeletedEngineEvent(F) \
    F(LocalDataItem, localDataItem, {}, Plain)
KORVEL_ENGINE_EVENT(LocalDataItemDeletedEngineEvent)

// Server properties

// oldServerProperty is the null property when none was stored.
#define KORVEL_FIELDS_ServerPropertyChangedEngineEvent(F) \
    F(ServerProperty, serverProperty, {}, Plain)          \
    F(ServerProperty, oldServerProperty, {}, Plain)
KORVEL_ENGINE_EVENT(ServerPropertyChangedEngineEvent)
