#pragma once

// The JSON forms of users, rooms, text messages and attachments that the routes and the
// WebSocket events show. They only convert: figures that are not part of the entity (display
// name, unread count, attachments, comment count) come from the caller. Any thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class Attachment;
class Room;
class TextMessage;
class TextMessageProperties;
class TextMessageReadTimestamps;
class User;

namespace http_request_processor_impl
{

// Never carries the password hash.
QJsonObject userToJson(const User& user);
QJsonObject roomToJson(const Room& room, const QString& displayName, qint32 unreadCount);
// Only the listed attachments of this message that are ready for download.
QJsonObject textMessageToJson(const TextMessage& message, const QList<Attachment>& attachments, qint32 commentCount);
QJsonObject attachmentToJson(const Attachment& attachment);
QJsonArray readTimestampsToJson(const TextMessageReadTimestamps& readTimestamps);
QJsonObject issuePropsToJson(const TextMessageProperties& properties);

} // namespace http_request_processor_impl
