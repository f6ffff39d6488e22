/*
 * Turns stored entities into the JSON objects that clients receive. textMessageToJson() is the
 * composite one: it nests the read times, the properties of an issue or meeting, and the
 * attachments, using the smaller functions below it. Nothing is looked up here, so whatever an
 * entity does not hold itself, such as a room's title, unread count or number of comments, has to
 * be passed in by the caller. The key names are what clients read, so renaming one changes the
 * interface.
 */
#include "JsonForms.h"

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>

namespace http_request_processor_impl
{

QJsonObject userToJson(const User& user)
{
    // QJsonObject keeps its keys sorted, so the order of the rows here and below does not show in
    // the output.
    return QJsonObject{
        {QStringLiteral("userId"), user.userId()},
        {QStringLiteral("userName"), user.userName()},
        {QStringLiteral("displayName"), user.displayName()},
        {QStringLiteral("status"), user.status().name()},
        {QStringLiteral("isAdmin"), user.isAdmin()},
        {QStringLiteral("createdUtc"), user.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), user.lastModifiedUtcMillis()},
    };
}

// Title and unread count are parameters because they depend on who is looking; the other values
// are the same for every viewer.
QJsonObject roomToJson(const Room& room, const QString& displayName, qint32 unreadCount)
{
    return QJsonObject{
        {QStringLiteral("roomId"), room.roomId()},
        {QStringLiteral("roomType"), room.roomType().name()},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("createdUtc"), room.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), room.lastModifiedUtcMillis()},
        {QStringLiteral("unreadMessageCount"), unreadCount},
    };
}

// `attachments` may hold more than belongs in the result, as it is filtered below. `commentCount`
// is written as given.
QJsonObject textMessageToJson(const TextMessage& message, const QList<Attachment>& attachments, qint32 commentCount)
{
    const TextMessageProperties& properties = message.properties();
    QJsonObject object{
        {QStringLiteral("messageId"), message.textMessageId()},
        {QStringLiteral("userId"), message.userId()},
        {QStringLiteral("roomId"), message.roomId()},
        {QStringLiteral("markupType"), message.textMarkupType().name()},
        {QStringLiteral("text"), message.text()},
        {QStringLiteral("priority"), properties.priority().name()},
        {QStringLiteral("messageType"), message.textMessageType().name()},
        {QStringLiteral("parentMessageId"), message.parentTextMessageId()},
        {QStringLiteral("readTimestamps"), readTimestampsToJson(properties.textMessageReadTimestamps())},
        {QStringLiteral("createdUtc"), message.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), message.lastModifiedUtcMillis()},
        {QStringLiteral("lastEditedUtc"), properties.lastEditedUtcMillis()},
        {QStringLiteral("commentCount"), commentCount},
    };
    // Only an issue has "issueProps" and only a meeting has "meetingProps"; for other types both
    // keys are absent rather than null, so a client must test for them.
    if (message.textMessageType() == TextMessageType::Issue) {
        object.insert(QStringLiteral("issueProps"), issuePropsToJson(properties));
    } else if (message.textMessageType() == TextMessageType::Meeting) {
        object.insert(QStringLiteral("meetingProps"),
                      QJsonObject{{QStringLiteral("meetingTimeUtc"), properties.dateTimeDuration().dateTimeUtcMillis()},
                                  {QStringLiteral("meetingDuration"), properties.dateTimeDuration().durationMillis()}});
    }
    // Attachments not yet ready for download, or belonging to another message, are dropped: of
    // three with one not ready, two are listed. The array is inserted even when empty, so the key
    // is always present.
    QJsonArray attachmentArray;
    for (const Attachment& attachment : attachments) {
        if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient
            && attachment.textMessageId() == message.textMessageId())
            attachmentArray.append(attachmentToJson(attachment));
    }
    object.insert(QStringLiteral("attachments"), attachmentArray);
    return object;
}

// The checksum is raw bytes, which JSON cannot carry, and so goes out as lower-case hex, two
// digits a byte: the bytes 0A FF become "0aff".
QJsonObject attachmentToJson(const Attachment& attachment)
{
    return QJsonObject{
        {QStringLiteral("attachmentId"), attachment.attachmentId()},
        {QStringLiteral("textMessageId"), attachment.textMessageId()},
        {QStringLiteral("roomId"), attachment.roomId()},
        {QStringLiteral("attachmentState"), attachment.attachmentState().name()},
        {QStringLiteral("fileName"), attachment.fileName()},
        {QStringLiteral("fileSize"), attachment.fileSize()},
        {QStringLiteral("fileChecksum"), QString::fromLatin1(attachment.fileChecksum().toHex())},
        {QStringLiteral("hasThumbnail"), attachment.properties().hasThumbnail()},
        {QStringLiteral("createdUtc"), attachment.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), attachment.lastModifiedUtcMillis()},
    };
}

// Gives one object per reader instead of an object keyed by user id, which keeps the ids numbers,
// as JSON keys can only be strings. The map is walked in key order, so readers come out by
// ascending user id.
QJsonArray readTimestampsToJson(const TextMessageReadTimestamps& readTimestamps)
{
    QJsonArray array;
    const QMap<qint64, qint64>& map = readTimestamps.userIdToReadUtcMillis();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        array.append(QJsonObject{{QStringLiteral("userId"), it.key()}, {QStringLiteral("readUtc"), it.value()}});
    return array;
}

QJsonObject issuePropsToJson(const TextMessageProperties& properties)
{
    // Stays an empty array when no one is assigned.
    QJsonArray assignees;
    for (qint64 userId : properties.issueAssignees())
        assignees.append(userId);
    return QJsonObject{{QStringLiteral("issueType"), properties.issueType().name()},
                       {QStringLiteral("issueStatus"), properties.issueStatus().name()},
                       {QStringLiteral("issueAssignees"), assignees}};
}

} // namespace http_request_processor_impl
