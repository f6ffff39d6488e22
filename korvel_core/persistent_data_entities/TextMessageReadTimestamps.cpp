/*
 * Writes the read marks as bare pairs without a count or header, so the reader simply goes on
 * until the bytes run out.
 */
#include <persistent_data_entities/TextMessageReadTimestamps.h>

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/serialization/ByteArrayReader.h>

TextMessageReadTimestamps TextMessageReadTimestamps::fromByteArray(const QByteArray& bytes)
{
    TextMessageReadTimestamps result;
    ByteArrayReader reader(bytes);
    qint64 userId = 0;
    qint64 readUtcMillis = 0;
    // A pair is inserted only when both halves were read: 40 bytes give two marks, and the last 8
    // are dropped. For a repeated user id the pair standing last wins, even if its time is
    // smaller.
    while (reader.readInt64(&userId) && reader.readInt64(&readUtcMillis))
        result.m_userIdToReadUtcMillis.insert(userId, readUtcMillis);
    return result;
}

QByteArray TextMessageReadTimestamps::toByteArray() const
{
    QByteArray bytes;
    // Two 8-byte numbers per mark, so three marks reserve 48 bytes.
    bytes.reserve(m_userIdToReadUtcMillis.size() * 16);
    for (auto it = m_userIdToReadUtcMillis.cbegin(); it != m_userIdToReadUtcMillis.cend(); ++it) {
        ByteArrayUtil::appendInt64(bytes, it.key());
        ByteArrayUtil::appendInt64(bytes, it.value());
    }
    return bytes;
}

QString TextMessageReadTimestamps::toString() const
{
    QString text = QStringLiteral("TextMessageReadTimestamps[");
    for (auto it = m_userIdToReadUtcMillis.cbegin(); it != m_userIdToReadUtcMillis.cend(); ++it) {
        if (it != m_userIdToReadUtcMillis.cbegin())
            text += QStringLiteral(", ");
        text += QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value());
    }
    return text + QLatin1Char(']');
}
