/*
 * Records every Qt message while a LogCapture exists and passes each on to the handler installed
 * before it. One capture at a time may exist, since the static handler finds it through g_current.
 */
#include <test_support/LogCapture.h>

#include <QMutex>

namespace
{
// Qt may log from its own threads; the capture and the handler it replaced are guarded.
QMutex g_mutex;
LogCapture* g_current = nullptr;
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_mutex);
    Q_ASSERT(!g_current);
    g_current = this;
    // Installed with the mutex held, so a message from another thread waits until m_previous is
    // set.
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    // Restored first, so new messages bypass this object; a call already under way then finds
    // g_current null and drops its message.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&g_mutex);
    g_current = nullptr;
}

QList<LogCapture::Line> LogCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return m_lines;
}

QStringList LogCapture::texts() const
{
    QMutexLocker lock(&g_mutex);
    QStringList texts;
    for (const Line& line : m_lines)
        texts.append(line.text);
    return texts;
}

QStringList LogCapture::texts(QtMsgType type) const
{
    QMutexLocker lock(&g_mutex);
    QStringList texts;
    for (const Line& line : m_lines) {
        if (line.type == type)
            texts.append(line.text);
    }
    return texts;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Copied out so that the earlier handler runs without the mutex and does not hold up other
    // logging threads.
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_current)
            return;
        g_current->m_lines.append({type, QString::fromLatin1(context.category), text});
        previous = g_current->m_previous;
    }
    if (previous)
        previous(type, context, text);
}
