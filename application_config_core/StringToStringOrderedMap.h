#pragma once

// A map from string to string that keeps its keys in insertion order. Lookups are linear and
// exact (case-sensitive); it holds the few values of one settings node. A plain value.

#include <QList>
#include <QPair>
#include <QString>

class StringToStringOrderedMap
{
public:
    // True and *value set when `key` is present.
    bool find(const QString& key, QString* value) const;
    // A present key keeps its position and takes the new value; a new key goes to the end.
    void insert(const QString& key, const QString& value);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The key and value at `position` (0-based, insertion order).
    const QPair<QString, QString>& entryAt(qsizetype position) const { return m_entries.at(position); }

    friend bool operator==(const StringToStringOrderedMap&, const StringToStringOrderedMap&) = default;

private:
    QList<QPair<QString, QString>> m_entries;
};
