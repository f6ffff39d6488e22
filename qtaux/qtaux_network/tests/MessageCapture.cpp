/*
 * Swaps in a Qt message handler for the life of the object, which appends to the object's own list
 * through a global pointer guarded by a mutex.
 */
#include "MessageCapture.h"

#include <QMutex>
#include <QStringList>

namespace
{
// Qt may log from its own threads; the list is guarded.
QMutex g_mutex;
QList<MessageCapture::Message>* g_sink = nullptr;
}

MessageCapture::MessageCapture()
{
    QMutexLocker lock(&g_mutex);
    g_sink = &m_messages;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    // The earlier handler comes back before the pointer is cleared; a call still waiting for the
    // lock then finds null and drops its message.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&g_mutex);
    g_sink = nullptr;
}

QStringList MessageCapture::texts(QtMsgType type) const
{
    QMutexLocker lock(&g_mutex);
    QStringList result;
    for (const Message& message : m_messages) {
        if (message.type == type)
            result.append(message.text);
    }
    return result;
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_mutex);
    if (g_sink)
        g_sink->append({type, text});
}
