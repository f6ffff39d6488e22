#pragma once

// One message in several languages: a constant table from language code to text. Built once
// (usually as a function-local static) and read-only afterwards, so any thread may read it.

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

class LocalizedText
{
public:
    // The texts are UTF-8; a language may be missing.
    LocalizedText(std::initializer_list<std::pair<int, const char*>> texts);

    // The text of the current language when present and not empty, else the English one, else empty.
    QString text() const;

private:
    QHash<int, QString> m_texts;
};
