/*
 * Implements the message value: construction, a comparison of its ids, the read mark and the debug
 * text. The null flag depends on the constructor used, not on the contents, so a message built
 * with all ids 0 is still non-null. Marking as read changes this object alone; a caller who wants
 * to keep the change has to store the message afterwards.
 */
#include <persistent_data_entities/TextMessage.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDateTime>

TextMessage::TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                         TextMessageType textMessageType, TextMarkupType textMarkupType, const QString& text,
                         const TextMessageProperties& properties, qint64 createdUtcMillis,
                         qint64 lastModifiedUtcMillis)
    : m_isNull(false),
      m_textMessageId(textMessageId),
      m_userId(userId),
      m_roomId(roomId),
      m_parentTextMessageId(parentTextMessageId),
      m_textMessageType(textMessageType),
      m_textMarkupType(textMarkupType),
      m_text(text),
      m_properties(properties),
      m_createdUtcMillis(createdUtcMillis),
      m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

// Still true after an edit or a read mark, where operator== would report a difference.
bool TextMessage::hasEqualDatabaseKeys(const TextMessage& other) const
{
    return m_textMessageId == other.m_textMessageId && m_userId == other.m_userId
        && m_roomId == other.m_roomId && m_parentTextMessageId == other.m_parentTextMessageId;
}

void TextMessage::markAsReadBy(qint64 userId)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_lastModifiedUtcMillis = now;
    // This must stay a reference into m_properties; a copy would leave the message's own marks
    // unchanged.
    TextMessageReadTimestamps& readTimestamps = m_properties.textMessageReadTimestamps();
    // With marks 2:5000 and 9:7000, user 9 reading at 8000 leaves 9:8000 alone.
    readTimestamps.clear();
    readTimestamps.insert(userId, now);
}

QString TextMessage::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_textMessageId", m_textMessageId);
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    builder.add("m_parentTextMessageId", m_parentTextMessageId);
    builder.add("m_textMessageType.name()", m_textMessageType.name());
    builder.add("m_textMarkupType.name()", m_textMarkupType.name());
    builder.add("m_text", m_text);
    builder.add("m_properties.toString()", m_properties.toString());
    builder.add("m_createdUtcMillis", m_createdUtcMillis);
    builder.add("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis);
    return builder.toString();
}
