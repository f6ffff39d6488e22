// The commit gate follows the event scopes of a turn: what a held list took in during a scope
// that is rolled back goes through the list's rollback (kept changed, or dropped), scopes nest,
// and side effects asked for in such a scope are dropped while undos run. Over the real
// transaction automator on a temporary SQLite file.

#include "StorageTestSupport.h"

#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/TransactionAutomator.h>

#include <storage/CommitGate.h>
#include <storage/StorageException.h>

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace storage_impl;

class tst_ScopeMarks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    QSqlDatabase m_connection;
    std::unique_ptr<PreparedQueryPool> m_pool;
    std::unique_ptr<EntityIdCounterDaoImpl> m_counter;
    std::unique_ptr<DaoImplNeeds> m_needs;

    TransactionAutomator* automator() { return m_pool->transactionAutomator(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("marks_%1.db").arg(QString(QTest::currentDataTag()).remove(' ')));
        m_connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_path);
        m_connection.setDatabaseName(m_path);
        QVERIFY(m_connection.open());
        m_pool = std::make_unique<PreparedQueryPool>(&m_connection);
        m_counter = std::make_unique<EntityIdCounterDaoImpl>(m_pool.get());
        m_needs = std::make_unique<DaoImplNeeds>(m_pool.get(), m_counter.get());
        m_needs->execSqlQuery(QStringLiteral("CREATE TABLE IF NOT EXISTS NOTE (NOTE_ID INTEGER PRIMARY KEY)"));
    }

    void cleanup()
    {
        m_needs.reset();
        m_counter.reset();
        m_pool.reset();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_path);
    }

    // The script's words: "w" writes, "(" begins an event scope, ")" ends it kept, "!" ends it
    // rolled back, a number hands out that item, "c<n>" asks for a side effect after the COMMIT,
    // "u<n>" for an undo should the writes be lost.
    void scopes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("released");
        QTest::addColumn<QStringList>("effects");
        QTest::newRow("kept scope") << "w 1 ( 2 c1 u1 ) 3" << QList<int>{1, 2, 3} << QStringList{"c1"};
        QTest::newRow("rolled-back scope") << "w 1 ( 2 3 c1 u1 ! 4 c2" << QList<int>{1, -2, 4} << QStringList{"u1", "c2"};
        QTest::newRow("inner scope rolled back") << "w ( 1 ( 2 3 ! 4 ) 5" << QList<int>{1, -2, 4, 5} << QStringList{};
        QTest::newRow("outer scope rolled back") << "w ( 1 ( 2 3 ) 4 u1 ! 5" << QList<int>{-2, -4, 5} << QStringList{"u1"};
        QTest::newRow("first write inside the scope") << "( 1 w 2 3 ! 4" << QList<int>{1, -2, 4} << QStringList{};
    }

    void scopes()
    {
        QFETCH(QString, script);
        QFETCH(QList<int>, released);
        QFETCH(QStringList, effects);
        CommitGate* gate = automator()->commitGate();
        QSignalSpy scopeRolledBack(gate, &CommitGate::scopeRolledBack);
        QObject owner;
        QList<int> sent;
        QStringList ran;
        // Even items become their error form (negated) when rolled back, odd ones are dropped.
        CommitHeld<int> held(
            &owner, [&sent](int& item, bool isCommitted) { sent.append(isCommitted ? item : 0); },
            [](int& item) {
                item = -item;
                return item % 2 == 0;
            });
        held.setGate(gate);
        qint64 noteId = 0;
        for (const QString& word : script.split(QLatin1Char(' '))) {
            if (word == QLatin1String("w")) {
                QSqlQuery* insert = m_needs->preparedQuery("INSERT INTO NOTE (NOTE_ID) VALUES (?)");
                insert->bindValue(0, ++noteId);
                QVERIFY(insert->exec());
            } else if (word == QLatin1String("(")) {
                automator()->beginEventScope();
            } else if (word == QLatin1String(")") || word == QLatin1String("!")) {
                automator()->endEventScope(word == QLatin1String("!"));
            } else if (word.startsWith(QLatin1Char('c'))) {
                CommitGate::whenCommitted(gate, &owner, [&ran, word] { ran.append(word); });
            } else if (word.startsWith(QLatin1Char('u'))) {
                CommitGate::whenRolledBack(gate, &owner, [&ran, word] { ran.append(word); });
            } else if (!held.hold(word.toInt())) {
                sent.append(word.toInt());
            }
        }
        storage_test::runEventLoopTurn();
        QVERIFY(!gate->isHolding());
        QCOMPARE(sent, released);
        QCOMPARE(ran, effects);
        QCOMPARE(scopeRolledBack.count(), int(script.count(QLatin1Char('!'))));
    }
};

QTEST_GUILESS_MAIN(tst_ScopeMarks)
#include "tst_scopemarks.moc"
