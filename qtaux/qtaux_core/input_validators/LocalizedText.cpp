/*
 * Stores the texts by language code and chooses one at each call, so a language change shows in
 * the next message.
 */
#include "LocalizedText.h"

#include <qtaux_core/input_validators/Language.h>

LocalizedText::LocalizedText(std::initializer_list<std::pair<int, const char*>> texts)
{
    for (const auto& [language, text] : texts)
        m_texts.insert(language, QString::fromUtf8(text));
}

QString LocalizedText::text() const
{
    // A missing language yields an empty string, so one test covers both cases.
    const QString current = m_texts.value(Language::current());
    if (!current.isEmpty())
        return current;
    return m_texts.value(Language::English);
}
