/*
 * Keeps message lists within a byte budget and tells beforehand whether a single message can be
 * delivered at all. The response writer applies the fixed budget to the general cutting function,
 * and the acceptance check measures against that same budget, so a message it accepts is not cut
 * when it stands first in a list.
 */
#include "TextMessageSerializer.h"

#include <qtaux_core/serialization/ArgList.h>

#include <QDebug>

namespace client_server_protocol
{
QByteArray TextMessageSerializer::toByteArray(QList<TextMessage> textMessages, int byteBudget, int* writtenCount)
{
    // Assumes that everything fits; only a cut below lowers the number.
    if (writtenCount)
        *writtenCount = int(textMessages.size());
    ArgList args;
    // Checked after each append, undoing only the last: a cut costs one extra message, no second pass.
    for (qsizetype i = 0; i < textMessages.size(); ++i) {
        args.append(toByteArray(textMessages.at(i)));
        // Forms of 100, 200 and 300 bytes with a budget of 400: the totals are 105, 310 and 615,
        // so the third is removed and the count is 2.
        if (args.toByteArray().size() > byteBudget) {
            args.removeLast();
            if (writtenCount)
                *writtenCount = int(i);
            break;
        }
    }
    return args.toByteArray();
}

bool TextMessageSerializer::fitsOneResponse(const TextMessage& textMessage, QString* whyNot)
{
    // Measured in UTF-8 bytes, not characters: a euro sign takes three, so 2446677 of them are the
    // most that pass.
    const qsizetype textBytes = textMessage.text().toUtf8().size();
    if (textBytes > kMaxTextBytes) {
        if (whyNot)
            *whyNot = QStringLiteral("The text message is too long: %1 bytes in UTF-8, at most %2 are accepted.")
                          .arg(textBytes)
                          .arg(kMaxTextBytes);
        return false;
    }
    // Each message in a list costs its own form plus 5 bytes.
    if (toByteArray(textMessage).size() + 5 > kResponseByteBudget) {
        // Short text can end here too, since the properties count towards the form, which may take
        // 7549742 bytes at most.
        if (whyNot)
            *whyNot = QStringLiteral("The text message with its properties is too large: at most %1 bytes are accepted.")
                          .arg(kResponseByteBudget - 5);
        return false;
    }
    return true;
}

QByteArray TextMessageSerializer::toResponseByteArray(const QList<TextMessage>& textMessages, int* writtenCount)
{
    // A local count, as the warning needs it even when the caller passes null.
    int count = 0;
    const QByteArray bytes = toByteArray(textMessages, kResponseByteBudget, &count);
    if (count < textMessages.size())
        qWarning() << textMessages.size() - count << "TextMessages were not serialized due to buffer overflow.";
    if (writtenCount)
        *writtenCount = count;
    return bytes;
}
}
