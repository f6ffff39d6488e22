#pragma once

// One user's reaction to a text message (an emoji or another short text) and when it was set.
// A plain value; any thread may use its own copy.
// An entry is null when its text is empty or its user id is negative; all null entries are equal.

#include <QString>

class TextMessageUserReaction
{
public:
    // The null entry that lookups return when they find nothing.
    TextMessageUserReaction() = default;
    TextMessageUserReaction(const QString& reactionUnicodeText, qint64 userId, qint64 reactionUtcMillis)
        : m_reactionUnicodeText(reactionUnicodeText), m_userId(userId), m_reactionUtcMillis(reactionUtcMillis)
    {
    }

    // An empty text counts as null as well: setting a reaction never stores one, so one read from
    // bytes is damage.
    bool isNull() const { return m_reactionUnicodeText.isEmpty() || m_userId < 0; }
    const QString& reactionUnicodeText() const { return m_reactionUnicodeText; }
    qint64 userId() const { return m_userId; }
    qint64 reactionUtcMillis() const { return m_reactionUtcMillis; }

    friend bool operator==(const TextMessageUserReaction& a, const TextMessageUserReaction& b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() && b.isNull();
        return a.m_reactionUnicodeText == b.m_reactionUnicodeText && a.m_userId == b.m_userId
            && a.m_reactionUtcMillis == b.m_reactionUtcMillis;
    }

private:
    QString m_reactionUnicodeText;
    qint64 m_userId = -1;
    qint64 m_reactionUtcMillis = 0;
};
