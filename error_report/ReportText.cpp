/*
 * Appends to one string. Each value brings its own leading line break, so a blank line follows the
 * title.
 */
#include "ReportText.h"

namespace error_report_impl
{
void ReportText::addTitle(const QString& title)
{
    m_text += "-------------------- " + title + "\n";
}

void ReportText::addValue(const QString& key, const QString& value)
{
    m_text += '\n';
    if (!key.isEmpty())
        m_text += key + ": ";
    m_text += value;
}

void ReportText::endSection()
{
    m_text += "\n\n";
}
}
