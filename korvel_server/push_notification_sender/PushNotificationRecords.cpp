/*
 * Builds push records from values the caller passes in and names read from the engine. Each make
 * function copies the session's values unchanged and finds its user through displayNameOr, whose
 * fallback decides how a missing user appears. A text message takes the longest path:
 * pushNotificationPlainText strips the markup, the result is cut, and resolveUserMentions then
 * fills in user names.
 */
#include "PushNotificationRecords.h"

#include <push_notification_sender/impl/PushNotificationText.h>

#include <push_notification_sender/PushServerId.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>

#include <qtaux_core/prime/MarkdownToHtml.h>

namespace network_message_processor_impl
{
namespace
{
// The fallback is used only when no user is found; a found user's display name is returned as it
// is, even if empty.
QString displayNameOr(Engine* engine, qint64 userId, const QString& fallback)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    return user.isNull() ? fallback : user.displayName();
}

const QString& unknownUser()
{
    static const QString text = QStringLiteral("Unknown User");
    return text;
}
}

// Hands the text to the overload that takes a lookup function. An unknown id gives nullopt, which
// that overload can tell apart from a user whose name is empty.
QString resolveUserMentions(Engine* engine, const QString& text)
{
    return resolveUserMentions(text, [engine](qint64 userId) -> std::optional<QString> {
        const User user = engine->userEngine()->findUserByUserId(userId);
        if (user.isNull())
            return std::nullopt;
        return user.userName();
    });
}

QString pushNotificationPlainText(const TextMessage& textMessage)
{
    QString body;
    // There is no default branch: a markup type not listed leaves body empty, and the return line
    // then falls back to the raw text.
    switch (textMessage.textMarkupType().value()) {
    case TextMarkupType::TextPlain:
    case TextMarkupType::TextCode:
    case TextMarkupType::TextLatex:
        body = textMessage.text();
        break;
    case TextMarkupType::TextHtml:
        body = htmlToPlainText(textMessage.text(), true);
        break;
    case TextMarkupType::TextMarkdown:
        // Raw: the tags are dropped here at once, so escaping them would only show them as text.
        body = htmlToPlainText(markdownToHtml(textMessage.text(), MarkdownHtml::Raw), true);
        break;
    }
    // Markup that leaves no text at all would give a blank notification, so the original text is
    // sent, tags included. A body of spaces is not empty and is kept.
    return body.isEmpty() ? textMessage.text() : body;
}

TextMessagePushNotification makeTextMessagePushNotification(
    const ClientType& clientType, Engine* engine, const QString& clientDeviceToken, const TextMessage& textMessage,
    qint64 recipientUserId, bool isClientSignedByProductionCertificate, const QByteArray& pushNotificationEncryptionKey)
{
    TextMessagePushNotification notification;
    notification.clientType = clientType;
    notification.title = displayNameOr(engine, textMessage.userId(), unknownUser());
    // Names are filled in after the cut, so a finished body can be longer than the cut length.
    notification.body = resolveUserMentions(engine, cutPushNotificationBody(pushNotificationPlainText(textMessage)));
    notification.clientDeviceToken = clientDeviceToken;
    notification.badge = 0;
    notification.serverId = PushServerId::of(engine);
    // The recipient, while the title names the message's author. In a nudge record the field of
    // the same name holds the sender.
    notification.userId = recipientUserId;
    notification.roomId = textMessage.roomId();
    notification.textMessageId = textMessage.textMessageId();
    notification.isClientSignedByProductionCertificate = isClientSignedByProductionCertificate;
    notification.pushNotificationEncryptionKey = pushNotificationEncryptionKey;
    return notification;
}

NudgePushNotification makeNudgePushNotification(
    const ClientType& clientType, Engine* engine, const QString& clientDeviceToken, const QByteArray& serverId,
    qint64 senderUserId, qint64 roomId, bool isClientSignedByProductionCertificate,
    const QByteArray& pushNotificationEncryptionKey)
{
    NudgePushNotification notification;
    notification.clientType = clientType;
    notification.title = displayNameOr(engine, senderUserId, unknownUser());
    // Built from the title, so the title must be set first. A sender shown as "Bee" gives "Bee is
    // calling you", and a missing one gives "Unknown User is calling you".
    notification.body = notification.title + QStringLiteral(" is calling you");
    notification.clientDeviceToken = clientDeviceToken;
    notification.serverId = serverId;
    notification.userId = senderUserId;
    notification.roomId = roomId;
    notification.isClientSignedByProductionCertificate = isClientSignedByProductionCertificate;
    notification.pushNotificationEncryptionKey = pushNotificationEncryptionKey;
    return notification;
}

CallPushNotification makeCallPushNotification(
    const ClientType& clientType, Engine* engine, const QString& clientDeviceToken, const QByteArray& callId,
    qint64 roomId, qint64 callerUserId, qint64 calleeUserId, bool isClientSignedByProductionCertificate,
    const QByteArray& pushNotificationEncryptionKey)
{
    CallPushNotification notification;
    notification.clientType = clientType;
    notification.callId = callId;
    notification.serverId = PushServerId::of(engine);
    notification.clientDeviceToken = clientDeviceToken;
    // A missing caller leaves the name empty here, so the receiving side can tell that from a real
    // name; callerUserId is still filled in.
    notification.callerUserName = displayNameOr(engine, callerUserId, QString());
    notification.callerUserId = callerUserId;
    notification.calleeUserId = calleeUserId;
    notification.roomId = roomId;
    notification.isClientSignedByProductionCertificate = isClientSignedByProductionCertificate;
    notification.pushNotificationEncryptionKey = pushNotificationEncryptionKey;
    return notification;
}
}
