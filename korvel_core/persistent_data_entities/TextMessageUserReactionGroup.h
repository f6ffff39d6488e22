#pragma once

// The reactions of one text to a message, oldest first. The group's text is the text of its first
// entry; an empty group has none.
// A plain value (implicitly shared list); any thread may use its own copy.
// Invariant: no null entry; entries ascending by reaction time, equal times in arrival order.

#include <persistent_data_entities/TextMessageUserReaction.h>

#include <QList>

class TextMessageUserReactionGroup
{
public:
    TextMessageUserReactionGroup() = default;
    // Drops the null entries and sorts the rest by time, keeping the order of equal times.
    explicit TextMessageUserReactionGroup(const QList<TextMessageUserReaction>& entries);

    // Null for an empty group.
    QString text() const;
    const QList<TextMessageUserReaction>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Replaces any entry of the same user; the new entry goes before the first one of an equal or
    // later time, so as a rule at the end.
    void add(const TextMessageUserReaction& entry);
    // Removes and returns the user's entry, or the null entry when there is none.
    TextMessageUserReaction take(qint64 userId);

    friend bool operator==(const TextMessageUserReactionGroup&, const TextMessageUserReactionGroup&) = default;

private:
    QList<TextMessageUserReaction> m_entries;
};
