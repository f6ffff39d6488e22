#pragma once

// The users' reactions to one text message: at most one per user, held in groups of equal text,
// the most used reaction first. Stored under the message properties.
// A plain value (implicitly shared list); any thread may use its own copy.
// Invariant for values changed only through setReaction: no empty group, each user in at most one
// entry, groups in descending order of size (equal sizes keep their order). Values read from
// bytes keep the stored groups as they were.

#include <persistent_data_entities/TextMessageUserReactionGroup.h>

#include <QByteArray>
#include <QList>

class TextMessageUserReactions
{
public:
    TextMessageUserReactions() = default;

    const QList<TextMessageUserReactionGroup>& groups() const { return m_groups; }
    bool isEmpty() const { return m_groups.isEmpty(); }

    // A new text sets or replaces the user's reaction (stamped now); the user's current text takes
    // it back; an empty text removes it. A negative user id changes nothing.
    void setReaction(qint64 userId, const QString& reactionUnicodeText);
    // The same with the time of a new entry given.
    void setReaction(qint64 userId, const QString& reactionUnicodeText, qint64 reactionUtcMillis);

    // Damaged bytes are logged and give an empty value; empty bytes give it silently.
    static TextMessageUserReactions fromByteArray(const QByteArray& bytes);
    // Zero bytes when there are no groups.
    QByteArray toByteArray() const;

    friend bool operator==(const TextMessageUserReactions&, const TextMessageUserReactions&) = default;

private:
    TextMessageUserReaction takeUserReaction(qint64 userId);
    void addReaction(const TextMessageUserReaction& entry);
    // Drops empty groups, then orders the groups by size, largest first, stably.
    void normalize();

    QList<TextMessageUserReactionGroup> m_groups;
};
