#pragma once

// Paints the level word at the start of a log line in the level's colours. The word is matched
// in any letter case: the logger writes it in upper case ("INFO"), event lines in mixed case.
// GUI thread only.

#include <application_logger/LogLevel.h>

#include <QMap>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

class Highlighter : public QSyntaxHighlighter
{
public:
    explicit Highlighter(QObject* parent);
    ~Highlighter() override;

protected:
    void highlightBlock(const QString& text) override;

private:
    // Keyed by the upper-case name, so a lookup of the upper-cased word ignores letter case.
    QMap<QString, LogLevel> m_levelByName;
    QRegularExpression m_regExp;
};
