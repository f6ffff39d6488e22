#include <storage/CommitGate.h>

void CommitGate::release(bool isCommitted)
{
    if (!m_isHolding)
        return;
    m_isHolding = false;
    if (isCommitted)
        Q_EMIT committed();
    else
        Q_EMIT rolledBack();
}

QString CommitGate::failedCommitText()
{
    return QStringLiteral("Not stored: the server could not commit the change to its database.");
}
