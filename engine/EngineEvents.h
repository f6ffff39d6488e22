#pragma once

// The 28 engine events, one class per value of EngineEventType except 3 and 26. Each holds copies
// of what it reports (implicitly shared, so building one is cheap) and nothing that refers back
// into the storage; see EngineEvent.h for delivery and lifetime.

#include <engine/EngineEvent.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentDownloadTask.h>
#include <persistent_data_entities/AttachmentUploadTask.h>
#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/User.h>

// Users

class UserCreatedEngineEvent : public EngineEvent
{
public:
    explicit UserCreatedEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::UserCreatedEngineEvent), m_userId(userId)
    {
    }
    qint64 userId() const { return m_userId; }

private:
    qint64 m_userId;
};

class UserUpdatedEngineEvent : public EngineEvent
{
public:
    UserUpdatedEngineEvent(const User& user, const User& oldUser)
        : EngineEvent(EngineEventType::UserUpdatedEngineEvent), m_user(user), m_oldUser(oldUser)
    {
    }
    const User& user() const { return m_user; }
    const User& oldUser() const { return m_oldUser; }

private:
    User m_user;
    User m_oldUser;
};

class UserDeletedEngineEvent : public EngineEvent
{
public:
    UserDeletedEngineEvent(qint64 userId, const FlatSet<qint64>& deletedAttachmentIds,
                           const FlatSet<qint64>& usersToNotify)
        : EngineEvent(EngineEventType::UserDeletedEngineEvent)
        , m_userId(userId)
        , m_deletedAttachmentIds(deletedAttachmentIds)
        , m_usersToNotify(usersToNotify)
    {
    }
    qint64 userId() const { return m_userId; }
    const FlatSet<qint64>& deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }
    QString toString() const override;

private:
    qint64 m_userId;
    FlatSet<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};

// User pictures

class UserPictureChangedEngineEvent : public EngineEvent
{
public:
    explicit UserPictureChangedEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::UserPictureChangedEngineEvent), m_userId(userId)
    {
    }
    qint64 userId() const { return m_userId; }
    QString toString() const override;

private:
    qint64 m_userId;
};

class UserPictureDeletedEngineEvent : public EngineEvent
{
public:
    explicit UserPictureDeletedEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::UserPictureDeletedEngineEvent), m_userId(userId)
    {
    }
    qint64 userId() const { return m_userId; }
    QString toString() const override;

private:
    qint64 m_userId;
};

// Rooms

class RoomCreatedEngineEvent : public EngineEvent
{
public:
    explicit RoomCreatedEngineEvent(qint64 roomId)
        : EngineEvent(EngineEventType::RoomCreatedEngineEvent), m_roomId(roomId)
    {
    }
    qint64 roomId() const { return m_roomId; }
    QString toString() const override;

private:
    qint64 m_roomId;
};

class RoomUpdatedEngineEvent : public EngineEvent
{
public:
    explicit RoomUpdatedEngineEvent(qint64 roomId)
        : EngineEvent(EngineEventType::RoomUpdatedEngineEvent), m_roomId(roomId)
    {
    }
    qint64 roomId() const { return m_roomId; }
    QString toString() const override;

private:
    qint64 m_roomId;
};

class RoomDeletedEngineEvent : public EngineEvent
{
public:
    RoomDeletedEngineEvent(qint64 roomId, const FlatSet<qint64>& deletedAttachmentIds,
                           const FlatSet<qint64>& usersToNotify)
        : EngineEvent(EngineEventType::RoomDeletedEngineEvent)
        , m_roomId(roomId)
        , m_deletedAttachmentIds(deletedAttachmentIds)
        , m_usersToNotify(usersToNotify)
    {
    }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }
    QString toString() const override;

private:
    qint64 m_roomId;
    FlatSet<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};

class ChatHistoryClearedEngineEvent : public EngineEvent
{
public:
    ChatHistoryClearedEngineEvent(qint64 roomId, const FlatSet<qint64>& deletedAttachmentIds,
                                  const FlatSet<qint64>& usersToNotify)
        : EngineEvent(EngineEventType::ChatHistoryClearedEngineEvent)
        , m_roomId(roomId)
        , m_deletedAttachmentIds(deletedAttachmentIds)
        , m_usersToNotify(usersToNotify)
    {
    }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }
    QString toString() const override;

private:
    qint64 m_roomId;
    FlatSet<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};

// Memberships

class UserToRoomRelationCreatedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationCreatedEngineEvent(qint64 userId, qint64 roomId)
        : EngineEvent(EngineEventType::UserToRoomRelationCreatedEngineEvent), m_userId(userId), m_roomId(roomId)
    {
    }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    QString toString() const override;

private:
    qint64 m_userId;
    qint64 m_roomId;
};

class UserToRoomRelationUpdatedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationUpdatedEngineEvent(qint64 userId, qint64 roomId)
        : EngineEvent(EngineEventType::UserToRoomRelationUpdatedEngineEvent), m_userId(userId), m_roomId(roomId)
    {
    }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    QString toString() const override;

private:
    qint64 m_userId;
    qint64 m_roomId;
};

class UserToRoomRelationDeletedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationDeletedEngineEvent(qint64 userId, qint64 roomId, const FlatSet<qint64>& usersToNotify)
        : EngineEvent(EngineEventType::UserToRoomRelationDeletedEngineEvent)
        , m_userId(userId)
        , m_roomId(roomId)
        , m_usersToNotify(usersToNotify)
    {
    }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& usersToNotify() const { return m_usersToNotify; }
    QString toString() const override;

private:
    qint64 m_userId;
    qint64 m_roomId;
    FlatSet<qint64> m_usersToNotify;
};

// Text messages

class TextMessagesCreatedEngineEvent : public EngineEvent
{
public:
    TextMessagesCreatedEngineEvent(const TextMessageSet& textMessages, bool isNewlyCreated)
        : EngineEvent(EngineEventType::TextMessagesCreatedEngineEvent)
        , m_textMessages(textMessages)
        , m_isNewlyCreated(isNewlyCreated)
    {
    }
    const TextMessageSet& textMessages() const { return m_textMessages; }
    // True from the single-message creation, false from the bulk create-or-update.
    bool isNewlyCreated() const { return m_isNewlyCreated; }
    QString toString() const override;

private:
    TextMessageSet m_textMessages;
    bool m_isNewlyCreated;
};

class TextMessagesUpdatedEngineEvent : public EngineEvent
{
public:
    TextMessagesUpdatedEngineEvent(const TextMessageSet& textMessages, const TextMessageSet& oldTextMessages)
        : EngineEvent(EngineEventType::TextMessagesUpdatedEngineEvent)
        , m_textMessages(textMessages)
        , m_oldTextMessages(oldTextMessages)
    {
    }
    const TextMessageSet& textMessages() const { return m_textMessages; }
    const TextMessageSet& oldTextMessages() const { return m_oldTextMessages; }
    QString toString() const override;

private:
    TextMessageSet m_textMessages;
    TextMessageSet m_oldTextMessages;
};

class TextMessageDeletedEngineEvent : public EngineEvent
{
public:
    explicit TextMessageDeletedEngineEvent(const TextMessage& deletedTextMessage)
        : EngineEvent(EngineEventType::TextMessageDeletedEngineEvent), m_deletedTextMessage(deletedTextMessage)
    {
    }
    const TextMessage& deletedTextMessage() const { return m_deletedTextMessage; }

private:
    TextMessage m_deletedTextMessage;
};

// The ids are those the reader's read time was set on, so that listeners (the push delay queue)
// know which messages the bulk marks covered.
class TextMessagesMarkedAsReadEngineEvent : public EngineEvent
{
public:
    TextMessagesMarkedAsReadEngineEvent(qint64 readerUserId, const FlatSet<qint64>& textMessageIds)
        : EngineEvent(EngineEventType::TextMessagesMarkedAsReadEngineEvent)
        , m_readerUserId(readerUserId)
        , m_textMessageIds(textMessageIds)
    {
    }
    qint64 readerUserId() const { return m_readerUserId; }
    const FlatSet<qint64>& textMessageIds() const { return m_textMessageIds; }

private:
    qint64 m_readerUserId;
    FlatSet<qint64> m_textMessageIds;
};

// Attachments

class AttachmentCreatedEngineEvent : public EngineEvent
{
public:
    explicit AttachmentCreatedEngineEvent(const Attachment& attachment)
        : EngineEvent(EngineEventType::AttachmentCreatedEngineEvent), m_attachment(attachment)
    {
    }
    const Attachment& attachment() const { return m_attachment; }

private:
    Attachment m_attachment;
};

class AttachmentUpdatedEngineEvent : public EngineEvent
{
public:
    AttachmentUpdatedEngineEvent(const Attachment& attachment, const Attachment& oldAttachment)
        : EngineEvent(EngineEventType::AttachmentUpdatedEngineEvent)
        , m_attachment(attachment)
        , m_oldAttachment(oldAttachment)
    {
    }
    const Attachment& attachment() const { return m_attachment; }
    const Attachment& oldAttachment() const { return m_oldAttachment; }

private:
    Attachment m_attachment;
    Attachment m_oldAttachment;
};

// The server core removes the attachment's file when it sees this event.
class AttachmentDeletedEngineEvent : public EngineEvent
{
public:
    AttachmentDeletedEngineEvent(qint64 attachmentId, qint64 textMessageId)
        : EngineEvent(EngineEventType::AttachmentDeletedEngineEvent)
        , m_attachmentId(attachmentId)
        , m_textMessageId(textMessageId)
    {
    }
    qint64 attachmentId() const { return m_attachmentId; }
    qint64 textMessageId() const { return m_textMessageId; }

private:
    qint64 m_attachmentId;
    qint64 m_textMessageId;
};

// Attachment transfer tasks

class AttachmentUploadTaskCreatedEngineEvent : public EngineEvent
{
public:
    AttachmentUploadTaskCreatedEngineEvent(const AttachmentUploadTask& attachmentUploadTask,
                                           const Attachment& attachment)
        : EngineEvent(EngineEventType::AttachmentUploadTaskCreatedEngineEvent)
        , m_attachmentUploadTask(attachmentUploadTask)
        , m_attachment(attachment)
    {
    }
    const AttachmentUploadTask& attachmentUploadTask() const { return m_attachmentUploadTask; }
    const Attachment& attachment() const { return m_attachment; }
    QString toString() const override;

private:
    AttachmentUploadTask m_attachmentUploadTask;
    Attachment m_attachment;
};

class AttachmentUploadTaskUpdatedEngineEvent : public EngineEvent
{
public:
    AttachmentUploadTaskUpdatedEngineEvent(const AttachmentUploadTask& attachmentUploadTask,
                                           const AttachmentUploadTask& oldAttachmentUploadTask)
        : EngineEvent(EngineEventType::AttachmentUploadTaskUpdatedEngineEvent)
        , m_attachmentUploadTask(attachmentUploadTask)
        , m_oldAttachmentUploadTask(oldAttachmentUploadTask)
    {
    }
    const AttachmentUploadTask& attachmentUploadTask() const { return m_attachmentUploadTask; }
    const AttachmentUploadTask& oldAttachmentUploadTask() const { return m_oldAttachmentUploadTask; }
    QString toString() const override;

private:
    AttachmentUploadTask m_attachmentUploadTask;
    AttachmentUploadTask m_oldAttachmentUploadTask;
};

class AttachmentUploadTaskDeletedEngineEvent : public EngineEvent
{
public:
    explicit AttachmentUploadTaskDeletedEngineEvent(const AttachmentUploadTask& deletedAttachmentUploadTask)
        : EngineEvent(EngineEventType::AttachmentUploadTaskDeletedEngineEvent)
        , m_deletedAttachmentUploadTask(deletedAttachmentUploadTask)
    {
    }
    const AttachmentUploadTask& deletedAttachmentUploadTask() const { return m_deletedAttachmentUploadTask; }
    QString toString() const override;

private:
    AttachmentUploadTask m_deletedAttachmentUploadTask;
};

class AttachmentDownloadTaskCreatedEngineEvent : public EngineEvent
{
public:
    AttachmentDownloadTaskCreatedEngineEvent(const AttachmentDownloadTask& attachmentDownloadTask,
                                             const Attachment& attachment)
        : EngineEvent(EngineEventType::AttachmentDownloadTaskCreatedEngineEvent)
        , m_attachmentDownloadTask(attachmentDownloadTask)
        , m_attachment(attachment)
    {
    }
    const AttachmentDownloadTask& attachmentDownloadTask() const { return m_attachmentDownloadTask; }
    const Attachment& attachment() const { return m_attachment; }
    QString toString() const override;

private:
    AttachmentDownloadTask m_attachmentDownloadTask;
    Attachment m_attachment;
};

class AttachmentDownloadTaskUpdatedEngineEvent : public EngineEvent
{
public:
    AttachmentDownloadTaskUpdatedEngineEvent(const AttachmentDownloadTask& attachmentDownloadTask,
                                             const AttachmentDownloadTask& oldAttachmentDownloadTask)
        : EngineEvent(EngineEventType::AttachmentDownloadTaskUpdatedEngineEvent)
        , m_attachmentDownloadTask(attachmentDownloadTask)
        , m_oldAttachmentDownloadTask(oldAttachmentDownloadTask)
    {
    }
    const AttachmentDownloadTask& attachmentDownloadTask() const { return m_attachmentDownloadTask; }
    const AttachmentDownloadTask& oldAttachmentDownloadTask() const { return m_oldAttachmentDownloadTask; }
    QString toString() const override;

private:
    AttachmentDownloadTask m_attachmentDownloadTask;
    AttachmentDownloadTask m_oldAttachmentDownloadTask;
};

class AttachmentDownloadTaskDeletedEngineEvent : public EngineEvent
{
public:
    explicit AttachmentDownloadTaskDeletedEngineEvent(const AttachmentDownloadTask& deletedAttachmentDownloadTask)
        : EngineEvent(EngineEventType::AttachmentDownloadTaskDeletedEngineEvent)
        , m_deletedAttachmentDownloadTask(deletedAttachmentDownloadTask)
    {
    }
    const AttachmentDownloadTask& deletedAttachmentDownloadTask() const { return m_deletedAttachmentDownloadTask; }
    QString toString() const override;

private:
    AttachmentDownloadTask m_deletedAttachmentDownloadTask;
};

// Local data items

class LocalDataItemCreatedEngineEvent : public EngineEvent
{
public:
    explicit LocalDataItemCreatedEngineEvent(const LocalDataItem& localDataItem)
        : EngineEvent(EngineEventType::LocalDataItemCreatedEngineEvent), m_localDataItem(localDataItem)
    {
    }
    const LocalDataItem& localDataItem() const { return m_localDataItem; }
    QString toString() const override;

private:
    LocalDataItem m_localDataItem;
};

class LocalDataItemDeletedEngineEvent : public EngineEvent
{
public:
    explicit LocalDataItemDeletedEngineEvent(const LocalDataItem& localDataItem)
        : EngineEvent(EngineEventType::LocalDataItemDeletedEngineEvent), m_localDataItem(localDataItem)
    {
    }
    const LocalDataItem& localDataItem() const { return m_localDataItem; }
    QString toString() const override;

private:
    LocalDataItem m_localDataItem;
};

// Server properties

class ServerPropertyChangedEngineEvent : public EngineEvent
{
public:
    // oldServerProperty is the null property when none was stored.
    ServerPropertyChangedEngineEvent(const ServerProperty& serverProperty, const ServerProperty& oldServerProperty)
        : EngineEvent(EngineEventType::ServerPropertyChangedEngineEvent)
        , m_serverProperty(serverProperty)
        , m_oldServerProperty(oldServerProperty)
    {
    }
    const ServerProperty& serverProperty() const { return m_serverProperty; }
    const ServerProperty& oldServerProperty() const { return m_oldServerProperty; }
    QString toString() const override;

private:
    ServerProperty m_serverProperty;
    ServerProperty m_oldServerProperty;
};
