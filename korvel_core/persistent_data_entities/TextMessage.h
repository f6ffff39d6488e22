#pragma once

// One thing a user wrote into a room: a post of the main thread, a discussion reply under a post,
// an issue or a meeting. The storage keeps one row per message with the properties as a blob;
// the cache, engine, request handlers and protocol work on copies.
// A plain value without identity beyond its id; any thread may use its own copy.
// A reply is exactly a message whose parent id is above 0; top-level messages have parent 0.

#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageType.h>

#include <QString>

class TextMessage
{
public:
    // The null message.
    TextMessage() = default;
    // Stores the values without any test.
    TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                TextMessageType textMessageType, TextMarkupType textMarkupType, const QString& text,
                const TextMessageProperties& properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString& text() const { return m_text; }
    const TextMessageProperties& properties() const { return m_properties; }
    // Issue, meeting, reply and reaction changes are made here in place, then the message is stored.
    TextMessageProperties& properties() { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // Each replaces its one field only; none touches lastModifiedUtcMillis but the first.
    void setLastModifiedUtcMillis(qint64 utcMillis) { m_lastModifiedUtcMillis = utcMillis; }
    void setText(const QString& text) { m_text = text; }
    void setTextMarkupType(TextMarkupType textMarkupType) { m_textMarkupType = textMarkupType; }
    void setTextMessageType(TextMessageType textMessageType) { m_textMessageType = textMessageType; }

    bool isInDiscussion() const { return m_parentTextMessageId > 0; }

    // Id, author, room and parent equal; nothing else is looked at.
    bool hasEqualDatabaseKeys(const TextMessage& other) const;

    // Stamps the message as changed now and read by that user alone: every other reader's mark
    // is forgotten, and the user's read time equals the new last-modified time.
    void markAsReadBy(qint64 userId);

    QString toString() const;

    // Every field, the null flag, read marks and reactions included.
    friend bool operator==(const TextMessage&, const TextMessage&) = default;

private:
    bool m_isNull = true;
    qint64 m_textMessageId = 0;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    TextMessageProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
