#include <engine/EngineEvents.h>

#include <qtaux_core/prime/ToStringBuilder.h>

// The events that print their fields; the others keep the base text (their name and "[]").

QString UserDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userId", m_userId);
    builder.add("m_deletedAttachmentIds.size()", m_deletedAttachmentIds.size());
    builder.appendInt64List("m_usersToNotify", m_usersToNotify.values());
    return builder.toString();
}

QString UserPictureChangedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userId", m_userId);
    return builder.toString();
}

QString UserPictureDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userId", m_userId);
    return builder.toString();
}

QString RoomCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}

QString RoomUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}

QString RoomDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_roomId", m_roomId);
    builder.add("m_deletedAttachmentIds.size()", m_deletedAttachmentIds.size());
    builder.appendInt64List("m_usersToNotify", m_usersToNotify.values());
    return builder.toString();
}

QString ChatHistoryClearedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_roomId", m_roomId);
    builder.add("m_deletedAttachmentIds.size()", m_deletedAttachmentIds.size());
    builder.appendInt64List("m_usersToNotify", m_usersToNotify.values());
    return builder.toString();
}

QString UserToRoomRelationCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}

QString UserToRoomRelationUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}

QString UserToRoomRelationDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    builder.appendInt64List("m_usersToNotify", m_usersToNotify.values());
    return builder.toString();
}

QString TextMessagesCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_textMessages.toString()", m_textMessages.toString());
    builder.add("m_isNewlyCreated", m_isNewlyCreated);
    return builder.toString();
}

QString TextMessagesUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_textMessages.toString()", m_textMessages.toString());
    builder.add("m_oldTextMessages.toString()", m_oldTextMessages.toString());
    return builder.toString();
}

QString AttachmentUploadTaskCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_attachmentUploadTask.toString()", m_attachmentUploadTask.toString());
    builder.add("m_attachment.toString()", m_attachment.toString());
    return builder.toString();
}

QString AttachmentUploadTaskUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_attachmentUploadTask.toString()", m_attachmentUploadTask.toString());
    builder.add("m_oldAttachmentUploadTask.toString()", m_oldAttachmentUploadTask.toString());
    return builder.toString();
}

QString AttachmentUploadTaskDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_deletedAttachmentUploadTask.toString()", m_deletedAttachmentUploadTask.toString());
    return builder.toString();
}

QString AttachmentDownloadTaskCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_attachmentDownloadTask.toString()", m_attachmentDownloadTask.toString());
    builder.add("m_attachment.toString()", m_attachment.toString());
    return builder.toString();
}

QString AttachmentDownloadTaskUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_attachmentDownloadTask.toString()", m_attachmentDownloadTask.toString());
    builder.add("m_oldAttachmentDownloadTask.toString()", m_oldAttachmentDownloadTask.toString());
    return builder.toString();
}

QString AttachmentDownloadTaskDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_deletedAttachmentDownloadTask.toString()", m_deletedAttachmentDownloadTask.toString());
    return builder.toString();
}

QString LocalDataItemCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_localDataItem.toString()", m_localDataItem.toString());
    return builder.toString();
}

QString LocalDataItemDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_localDataItem.toString()", m_localDataItem.toString());
    return builder.toString();
}

QString ServerPropertyChangedEngineEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_serverProperty.toString()", m_serverProperty.toString());
    builder.add("m_oldServerProperty.toString()", m_oldServerProperty.toString());
    return builder.toString();
}
