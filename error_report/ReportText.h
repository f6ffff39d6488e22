#pragma once

// Builds the plain-text sections of a technical report: a title line, "key: value" lines and a
// blank line after each section. A value.

#include <QString>

namespace error_report_impl
{
class ReportText
{
public:
    void addTitle(const QString& title);
    // With an empty key the line holds the value alone.
    void addValue(const QString& key, const QString& value);
    void endSection();

    const QString& text() const { return m_text; }

private:
    QString m_text;
};
}
