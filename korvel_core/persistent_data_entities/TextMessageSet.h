#pragma once

// Text messages kept sorted by message id, one per id: the latest, previous or next messages of a
// room as the storage returns them and the protocol carries them.
// A plain value: copies share the list until one is changed; one thread changes a set at a time.
// Invariant: message ids strictly ascending.

#include <persistent_data_entities/TextMessage.h>

#include <QList>
#include <QString>

class TextMessageSet
{
public:
    TextMessageSet() = default;
    // Any order; of several messages with one id, one survives.
    explicit TextMessageSet(const QList<TextMessage>& textMessages);

    qsizetype size() const { return m_list.size(); }
    const QList<TextMessage>& list() const { return m_list; }

    // Replaces a message with the same id as a whole, in its place; otherwise inserts in id order.
    void insertOrReplace(const TextMessage& textMessage);

    // Each message's own debug text.
    QString toString() const;

private:
    QList<TextMessage> m_list;
};
