#include <storage_impl/impl/TransactionAutomator.h>

#include <storage_impl/impl/SqlError.h>

#include <QSqlDatabase>
#include <QSqlQuery>

namespace storage_impl
{
TransactionAutomator::TransactionAutomator(QSqlDatabase* database) : QObject(nullptr), m_database(database)
{
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(0);
    connect(&m_commitTimer, &QTimer::timeout, this, &TransactionAutomator::commitTransaction);
}

TransactionAutomator::~TransactionAutomator()
{
    if (isTransactionOpen()) {
        m_commitTimer.stop();
        m_commitDeferred = false;
        m_openSavepointCount = 0; // COMMIT releases every savepoint with the transaction
        commitNow();
    }
}

bool TransactionAutomator::isTransactionOpen() const
{
    return m_commitTimer.isActive() || m_commitDeferred;
}

void TransactionAutomator::ensureTransaction()
{
    if (!isTransactionOpen()) {
        // The timer goes first: it fires only once control is back in the event loop.
        m_commitTimer.start();
        const QString error = execute(QStringLiteral("BEGIN TRANSACTION"));
        if (!error.isEmpty()) {
            // No transaction is open, so the next write tries BEGIN again instead of running
            // outside one.
            m_commitTimer.stop();
            KORVEL_STORAGE_THROW(error);
        }
        m_commitGate.hold();
    }
    while (m_openSavepointCount < m_eventScopeDepth) {
        const QString error = execute(QStringLiteral("SAVEPOINT ") + savepointName(m_openSavepointCount + 1));
        if (!error.isEmpty())
            KORVEL_STORAGE_THROW(error);
        ++m_openSavepointCount;
    }
}

void TransactionAutomator::commitTransaction()
{
    if (m_openSavepointCount > 0) {
        m_commitTimer.stop();
        m_commitDeferred = true;
        return;
    }
    m_commitTimer.stop();
    m_commitDeferred = false;
    commitNow();
}

void TransactionAutomator::commitNow()
{
    const QString error = execute(QStringLiteral("COMMIT"));
    if (error.isEmpty()) {
        m_commitGate.release(true);
        return;
    }
    qCritical() << error;
    // SQLite may keep the failed transaction open; rolling it back keeps its writes out of the
    // next turn's commit.
    const QString rollbackError = execute(QStringLiteral("ROLLBACK"));
    if (rollbackError.isEmpty())
        qCritical() << "The writes of the failed transaction are rolled back.";
    else
        qCritical() << rollbackError;
    // Even when ROLLBACK failed too, the turn's writes are not known to be stored.
    m_commitGate.release(false);
}

void TransactionAutomator::beginEventScope()
{
    ++m_eventScopeDepth;
    m_commitGate.beginScope();
}

bool TransactionAutomator::endEventScope(bool rollBack)
{
    if (m_eventScopeDepth <= 0) {
        qCritical() << "No event scope to end.";
        return false;
    }
    bool isRolledBack = false;
    if (m_openSavepointCount == m_eventScopeDepth) {
        const QString name = savepointName(m_eventScopeDepth);
        if (rollBack) {
            const QString error = execute(QStringLiteral("ROLLBACK TO ") + name);
            if (!error.isEmpty())
                qCritical() << error;
            isRolledBack = true;
        }
        const QString error = execute(QStringLiteral("RELEASE ") + name);
        if (!error.isEmpty())
            qCritical() << error;
        --m_openSavepointCount;
    }
    --m_eventScopeDepth;
    // What the scope handed out goes with its writes, even when it wrote nothing itself: it failed.
    m_commitGate.endScope(rollBack);
    if (m_commitDeferred && m_openSavepointCount == 0) {
        m_commitDeferred = false;
        m_commitTimer.start();
    }
    return isRolledBack;
}

QString TransactionAutomator::savepointName(int depth)
{
    return QStringLiteral("korvel_event_") + QString::number(depth);
}

QString TransactionAutomator::execute(const QString& sql)
{
    QSqlQuery query(*m_database);
    query.exec(sql);
    if (query.lastError().isValid())
        return sqlErrorToString(query.lastError());
    return {};
}
}
