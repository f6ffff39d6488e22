#pragma once

// The plain text that a push notification shows of a message: HTML made plain, the body cut, and
// mentions of users resolved to names. The text comes from users: every input is valid, whatever
// it holds. Stateless: any thread (the engine's form of resolveUserMentions is with the builders).

#include <QString>

#include <functional>
#include <optional>

namespace network_message_processor_impl
{
// The longest body, in UTF-16 units, before mentions are resolved.
constexpr qsizetype kPushNotificationBodyMaxLength = 256;

// Tags are dropped without a separator in their place (an unclosed "<" drops the rest). With
// decodeCharacterReferences, "&#N;", "&#xH;" (1 to 0x10FFFF) and the named references of
// htmlEntityTable are decoded, a reference without ";" running to the end of the text; one that
// cannot be decoded stays as written.
QString htmlToPlainText(const QString& html, bool decodeCharacterReferences);

// At most kPushNotificationBodyMaxLength units; a surrogate pair is never split.
QString cutPushNotificationBody(const QString& body);

// "(@+)user#(\d+)" with an odd run of at-signs is a mention: the run keeps half its pairs and one
// at-sign, followed by the user's name, or "unknown" and the digits when userNameOf finds no user.
// Elsewhere every "@@" stands for one "@".
QString resolveUserMentions(const QString& text, const std::function<std::optional<QString>(qint64 userId)>& userNameOf);
}
