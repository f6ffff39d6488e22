/*
 * Colours level words using one regular expression built from the names of all log levels. The
 * constructor fills both the name map and the pattern; QSyntaxHighlighter then calls
 * highlightBlock for text blocks that change, which looks the matched word up in the map and picks
 * its colours.
 */
#include "Highlighter.h"

#include <QStringList>
#include <QTextCharFormat>

Highlighter::Highlighter(QObject* parent) : QSyntaxHighlighter(parent)
{
    QStringList names;
    for (const LogLevel level : LogLevel::allValues())
    {
        m_levelByName.insert(level.upperCaseName(), level);
        names.append(level.name());
    }
    names.sort();
    // Digits, dots, colons, bars and blanks may precede the word, so "12:30 | Info: x" matches.
    // The closing \W needs one more character that is no word character: "Infox" fails, and so
    // does a line that ends right after "Info".
    m_regExp.setPattern("^(?:[0-9:.| \t]+)?(" + names.join('|') + ")\\W");
    m_regExp.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
}

Highlighter::~Highlighter() = default;

void Highlighter::highlightBlock(const QString& text)
{
    QRegularExpressionMatchIterator matches = m_regExp.globalMatch(text);
    QTextCharFormat format = this->format(0);
    while (matches.hasNext())
    {
        const QRegularExpressionMatch match = matches.next();
        Qt::GlobalColor foreground = Qt::black;
        Qt::GlobalColor background = Qt::white;
        switch (m_levelByName.value(match.captured(1).toUpper(), LogLevel::Debug).value())
        {
            case LogLevel::Fatal:
                foreground = Qt::white;
                background = Qt::darkRed;
                break;
            case LogLevel::Critical:
                foreground = Qt::white;
                background = Qt::red;
                break;
            case LogLevel::Warning:
                background = Qt::yellow;
                break;
            case LogLevel::Info:
                foreground = Qt::white;
                background = Qt::blue;
                break;
            // Levels without a case of their own stay black on white.
            default:
                break;
        }
        format.setForeground(QBrush(foreground, Qt::SolidPattern));
        format.setBackground(QBrush(background, Qt::SolidPattern));
        // Only the captured word is coloured, not the time stamp before it.
        setFormat(match.capturedStart(1), match.capturedLength(1), format);
    }
}
