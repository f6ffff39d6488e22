#include "TextMessageSerializer.h"

#include "EntityForm.h"
#include "EntityListForm.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace client_server_protocol
{
bool TextMessageSerializer::fromByteArray(const QByteArray& bytes, TextMessage* textMessage)
{
    return client_server_protocol_impl::readEntity(bytes, textMessage, [](ArgReader& reader) {
        // One local per element: the reads must happen in the order of the form.
        const qint64 textMessageId = reader.readInt64();
        const qint64 userId = reader.readInt64();
        const qint64 roomId = reader.readInt64();
        const qint64 parentTextMessageId = reader.readInt64();
        const qint16 textMessageType = reader.readInt16();
        const qint8 textMarkupType = reader.readInt8();
        const QString text = reader.readString();
        const QByteArray properties = reader.readByteArray();
        const qint64 createdUtcMillis = reader.readInt64();
        const qint64 lastModifiedUtcMillis = reader.readInt64();
        return [=] {
            return TextMessage(textMessageId, userId, roomId, parentTextMessageId,
                               TextMessageType::fromInt(textMessageType), TextMarkupType::fromInt(textMarkupType),
                               text, TextMessageProperties::fromByteArray(properties), createdUtcMillis,
                               lastModifiedUtcMillis);
        };
    });
}

bool TextMessageSerializer::fromByteArray(const QByteArray& bytes, TextMessageSet* textMessages)
{
    QList<TextMessage> list;
    const auto readOne = [](const QByteArray& one, TextMessage* out) { return fromByteArray(one, out); };
    if (!client_server_protocol_impl::readEntityList(bytes, readOne, &list))
        return false;
    *textMessages = TextMessageSet(list);
    return true;
}

QByteArray TextMessageSerializer::toByteArray(const TextMessage& textMessage)
{
    if (textMessage.isNull())
        return QByteArray();
    ArgList args;
    args.append(textMessage.textMessageId());
    args.append(textMessage.userId());
    args.append(textMessage.roomId());
    args.append(textMessage.parentTextMessageId());
    args.append(qint16(textMessage.textMessageType().intValue()));
    args.append(qint8(textMessage.textMarkupType().intValue()));
    args.append(textMessage.text());
    args.append(textMessage.properties().toByteArray());
    args.append(textMessage.createdUtcMillis());
    args.append(textMessage.lastModifiedUtcMillis());
    return args.toByteArray();
}

QByteArray TextMessageSerializer::toByteArray(QList<TextMessage> textMessages, int byteBudget, int* writtenCount)
{
    if (writtenCount)
        *writtenCount = int(textMessages.size());
    ArgList args;
    // Checked after each append, undoing only the last: a cut costs one extra message, no second pass.
    for (qsizetype i = 0; i < textMessages.size(); ++i) {
        args.append(toByteArray(textMessages.at(i)));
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
        if (whyNot)
            *whyNot = QStringLiteral("The text message with its properties is too large: at most %1 bytes are accepted.")
                          .arg(kResponseByteBudget - 5);
        return false;
    }
    return true;
}

QByteArray TextMessageSerializer::toResponseByteArray(const QList<TextMessage>& textMessages, int* writtenCount)
{
    int count = 0;
    const QByteArray bytes = toByteArray(textMessages, kResponseByteBudget, &count);
    if (count < textMessages.size())
        qWarning() << textMessages.size() - count << "TextMessages were not serialized due to buffer overflow.";
    if (writtenCount)
        *writtenCount = count;
    return bytes;
}
}
