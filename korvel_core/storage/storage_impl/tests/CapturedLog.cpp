/*
 * Swaps in its own Qt message handler for as long as the object lives and then restores the
 * previous one; the handler is a plain function, so it finds the object through s_current.
 */
#include "CapturedLog.h"

namespace storage_test
{
namespace
{
CapturedLog* s_current = nullptr;
}

CapturedLog::CapturedLog()
{
    Q_ASSERT(!s_current);
    // Set before the handler is installed, because handle() dereferences it on the first message.
    s_current = this;
    m_previous = qInstallMessageHandler(&CapturedLog::handle);
}

CapturedLog::~CapturedLog()
{
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
}

QStringList CapturedLog::texts(QtMsgType type) const
{
    QStringList result;
    for (const Line& line : m_lines) {
        if (line.type == type)
            result.append(line.text);
    }
    return result;
}

void CapturedLog::handle(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    s_current->m_lines.append(Line{type, text});
}
}
