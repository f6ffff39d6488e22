// Message text from users into the plain text of a push notification: the HTML-to-text walk (with
// and without references decoded, also over the Markdown renderer's raw HTML), the 256-unit cut and
// the mention rewrite. The first byte picks the path; the rest is UTF-8, or raw UTF-16 so that lone
// surrogates reach the cut. Checks what always holds: the walk never grows the text, drops every
// tag when it decodes nothing, the cut is a prefix of at most 256 units, and text without an
// at-sign passes the mention rewrite unchanged.
#include <push_notification_sender/impl/PushNotificationText.h>

#include <qtaux_core/prime/MarkdownToHtml.h>

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace network_message_processor_impl;

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::optional<QString> userName(qint64 userId)
{
    if (userId % 3 == 0)
        return std::nullopt;
    return QStringLiteral("name%1").arg(userId % 1000);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    QString text;
    if (flags & 1) {
        // Copied, not cast: the bytes need not be aligned for UTF-16 units.
        text = QString(length / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, size_t(length / 2) * 2);
    } else {
        text = QString::fromUtf8(bytes, length);
    }
    const bool decode = flags & 2;

    const QString plain = htmlToPlainText(text, decode);
    require(plain.size() <= text.size());
    if (!decode)
        require(!plain.contains(u'<'));
    if (!text.contains(u'<') && !(decode && text.contains(u'&')))
        require(plain == text);

    const QString source = flags & 4 ? htmlToPlainText(markdownToHtml(text, MarkdownHtml::Raw), true) : plain;
    const QString cut = cutPushNotificationBody(source);
    require(cut.size() <= kPushNotificationBodyMaxLength);
    require(source.startsWith(cut));
    require(source.size() <= kPushNotificationBodyMaxLength || cut.size() >= kPushNotificationBodyMaxLength - 1);

    const QString resolved = resolveUserMentions(cut, userName);
    if (!cut.contains(u'@'))
        require(resolved == cut);
    return 0;
}
