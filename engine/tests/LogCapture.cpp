/*
 * Swaps the process-wide Qt message handler for one that appends to a file-level list and then
 * calls the handler it displaced; construction empties the list, destruction reinstalls the old
 * handler.
 */
#include "LogCapture.h"

namespace
{
QList<LogCapture::Line> g_lines;
QtMessageHandler g_previous = nullptr;
}

LogCapture::LogCapture()
{
    g_lines.clear();
    m_previous = qInstallMessageHandler(&LogCapture::handle);
    // The static handler has no object to ask, so it reads this copy.
    g_previous = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_previous = nullptr;
}

const QList<LogCapture::Line>& LogCapture::lines() const
{
    return g_lines;
}

QStringList LogCapture::texts() const
{
    QStringList texts;
    for (const Line& line : g_lines)
        texts.append(line.text);
    return texts;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_lines.append({type, QString::fromLatin1(context.category), text});
    if (g_previous)
        g_previous(type, context, text);
}
