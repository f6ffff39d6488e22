// The storage core on its own: the prepared-query pool, the per-turn batch transaction with the
// event savepoints, and the id counter, over a real SQLite file.

#include <test_support/TestMain.h>

#include "StorageTestSupport.h"

#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/SqlError.h>
#include <storage_impl/impl/TransactionAutomator.h>

#include <storage/CommitGate.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace storage_impl;
using storage_test::OtherConnection;
using storage_test::SqlStatementLog;

namespace
{
const char* const InsertNote = "INSERT INTO NOTE (NOTE_ID, TEXT) VALUES (?, ?)";
// The explicit order lets the tests compare the ids with a fixed list.
const char* const SelectNotes = "SELECT NOTE_ID FROM NOTE ORDER BY NOTE_ID ASC";
}

// Each test works on its own database file through the pool, the counter and the DAO needs that
// init() builds. Writes gather in one transaction, and a turn of the event loop stands for the end
// of a turn, at which the commit runs. A second connection to the same file shows what has really
// been committed, and the statement log shows which SQL was run for it.
class tst_StorageCore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    QSqlDatabase m_connection;
    // The counter and the needs are built on a raw pointer to the pool, and the pool on a pointer
    // to m_connection. The declaration order makes sure that members are destroyed in the reverse
    // of that dependency; keep it when adding one.
    std::unique_ptr<PreparedQueryPool> m_pool;
    std::unique_ptr<EntityIdCounterDaoImpl> m_counter;
    std::unique_ptr<DaoImplNeeds> m_needs;

    // Goes through the pool, so the first call in a turn opens the transaction and later calls
    // join it. The result of exec() is not used; a failure is found through lastError() and
    // thrown, which lets a test expect a StorageException from a duplicate id.
    void insertNote(qint64 id, const QString& text)
    {
        QSqlQuery* query = m_needs->preparedQuery(InsertNote);
        query->bindValue(0, id);
        query->bindValue(1, text);
        query->exec();
        if (query->lastError().isValid())
            throw StorageException("test", query->lastError().text());
    }

    QList<qint64> notes()
    {
        QSqlQuery* query = m_needs->preparedQuery(SelectNotes);
        query->exec();
        QList<qint64> ids;
        while (query->next())
            ids.append(query->value(0).toLongLong());
        // The pool keeps the query after this call, so no destructor would end the SELECT.
        // finish() releases its result set here.
        query->finish();
        return ids;
    }

    TransactionAutomator* automator() { return m_pool->transactionAutomator(); }

private Q_SLOTS:
    // Runs before every test function and every data row. poolDestructionCommits() also calls it a
    // second time on the same file, which is why the table is created only if it does not exist.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The directory is shared by all tests of the class, so function name and row tag together
        // keep the files apart. The row "read only" of commitGate gets
        // "core_commitGate.dbreadonly"; a test without rows has an empty tag.
        m_path = m_dir.filePath(QString("core_%1.db").arg(QTest::currentTestFunction()) +
                                QString(QTest::currentDataTag()).remove(' '));
        // The path also serves as the connection name, which cleanup() needs to remove the
        // connection again.
        m_connection = QSqlDatabase::addDatabase("QSQLITE", m_path);
        m_connection.setDatabaseName(m_path);
        QVERIFY(m_connection.open());
        QSqlQuery(m_connection).exec("PRAGMA foreign_keys = ON");
        m_pool = std::make_unique<PreparedQueryPool>(&m_connection);
        m_counter = std::make_unique<EntityIdCounterDaoImpl>(m_pool.get());
        m_needs = std::make_unique<DaoImplNeeds>(m_pool.get(), m_counter.get());
        m_needs->execSqlQuery("CREATE TABLE IF NOT EXISTS NOTE (NOTE_ID INTEGER PRIMARY KEY, TEXT TEXT NOT NULL)");
    }

    // Takes things down in the reverse order of init(): the users of the pool first, then the
    // pool, which may still commit through the connection, and the connection last.
    void cleanup()
    {
        m_needs.reset();
        m_counter.reset();
        m_pool.reset();
        // Qt expects no QSqlDatabase handle to refer to a connection when it is removed, so the
        // member is emptied first.
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_path);
    }

    void idCountersStartAtOnePerKind()
    {
        QCOMPARE(m_counter->nextEntityId(EntityType::User), 1);
        OtherConnection other(m_path);
        storage_test::runEventLoopTurn();
        // The table stores the next id, not the last one given out: after handing out 1 the row
        // for kind 1 holds 2. The other connection can see it because the event loop turn has
        // committed it.
        QCOMPARE(other.rows("SELECT * FROM ID_COUNTER"), (QList<QStringList>{{"1", "2"}}));
        QCOMPARE(m_counter->nextEntityId(EntityType::User), 2);
        QCOMPARE(m_counter->nextEntityId(EntityType::Room), 1);
        QCOMPARE(m_counter->nextEntityId(EntityType::LocalDataItem), 1);
        QCOMPARE(m_counter->nextEntityId(EntityType::User), 3);
        storage_test::runEventLoopTurn();
        // Each kind counts for itself. Kind 1 has given out 1, 2 and 3 and so stores 4; kinds 2
        // and 6 have given out one id each and store 2.
        QCOMPARE(other.rows("SELECT * FROM ID_COUNTER ORDER BY ENTITY_TYPE"),
                 (QList<QStringList>{{"1", "4"}, {"2", "2"}, {"6", "2"}}));
    }

    // Follows the statement log over several turns: a read opens nothing, the first write opens
    // the transaction, and the COMMIT comes once control returns to the event loop.
    void oneTransactionPerTurn()
    {
        SqlStatementLog log(m_path);
        OtherConnection other(m_path);
        QCOMPARE(notes(), QList<qint64>{});
        QCOMPARE(log.count("BEGIN TRANSACTION"), 0); // a pooled read opens none
        insertNote(1, "a");
        insertNote(2, "b");
        // Taking an id writes to the counter table, and that write joins the transaction of the
        // two notes: the BEGIN count below stays at 1.
        m_counter->nextEntityId(EntityType::TextMessage);
        QCOMPARE(log.count("BEGIN TRANSACTION"), 1);
        QCOMPARE(log.count("COMMIT"), 0);
        QCOMPARE(notes(), (QList<qint64>{1, 2})); // the connection reads its own open writes
        QCOMPARE(other.count("NOTE"), 0);          // nobody else does before the commit
        storage_test::runEventLoopTurn();
        QCOMPARE(log.count("COMMIT"), 1);
        QCOMPARE(other.count("NOTE"), 2);

        insertNote(3, "c");
        storage_test::runEventLoopTurn();
        QCOMPARE(log.count("BEGIN TRANSACTION"), 2);
        QCOMPARE(log.count("COMMIT"), 2);
        storage_test::runEventLoopTurn(); // an idle turn commits nothing
        QCOMPARE(log.count("COMMIT"), 2);
        // Compares the two pointers: asking again with the same statement must return the same
        // query object.
        QCOMPARE(m_needs->preparedQuery(InsertNote), m_needs->preparedQuery(InsertNote)); // prepared once
    }

    // No event loop turn runs between the write and the destruction of the pool, so the note can
    // only be in the file if destroying the pool commits the open transaction.
    void poolDestructionCommits()
    {
        insertNote(1, "a");
        QVERIFY(automator()->isTransactionOpen());
        cleanup();
        OtherConnection other(m_path);
        QCOMPARE(other.count("NOTE"), 1);
        // Qt Test calls cleanup() once more after this function, so the fixture is built up again
        // for it.
        init();
    }

    void failedWriteKeepsEarlierWritesOutsideEventScopes()
    {
        insertNote(1, "a");
        // A constraint failure in SQLite by default undoes only the failing statement and leaves
        // the transaction open. Note 1 therefore survives, note 2 can still join it, and two rows
        // are committed.
        QVERIFY_THROWS_EXCEPTION(StorageException, insertNote(1, "duplicate"));
        insertNote(2, "b");
        storage_test::runEventLoopTurn();
        QCOMPARE(OtherConnection(m_path).count("NOTE"), 2);
    }

    void prepareFailure()
    {
        static const char* const broken = "SELEC NOTE_ID FROM NOTE";
        // Must be registered before the call that logs. It also demands the message: Qt Test fails
        // the function if it does not arrive. The pattern begins with a quotation mark because the
        // logged text is itself quoted.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^\"QSqlQuery::prepare\\(\\) failed; "));
        try {
            m_needs->preparedQuery(broken);
            QFAIL("no exception");
        } catch (const StorageException& exception) {
            // The text is made of the call, the kind of error, the driver's text, the database's
            // text, then both texts once more as QSqlError::text() joins them, and finally the
            // statement.
            QCOMPARE(exception.what(),
                     QString("QSqlQuery::prepare() failed; SQL statement syntax error; Unable to execute statement; "
                             "near \"SELEC\": syntax error; near \"SELEC\": syntax error Unable to execute statement; ") +
                         broken);
            QVERIFY(exception.where().startsWith("storage_impl::PreparedQueryPool::preparedQuery:"));
        }
    }

    // Runs the pooled query directly, because insertNote() would throw and leave no QSqlError to
    // look at. Binding id 1 a second time breaks the primary key.
    void failedStatementText()
    {
        insertNote(1, "a");
        QSqlQuery* query = m_needs->preparedQuery(InsertNote);
        query->bindValue(0, 1);
        query->bindValue(1, "again");
        query->exec();
        QCOMPARE(sqlErrorToString(query->lastError()),
                 QString("Connection error; Unable to fetch row; UNIQUE constraint failed: NOTE.NOTE_ID; "
                         "UNIQUE constraint failed: NOTE.NOTE_ID Unable to fetch row"));
    }

    void failedCommitIsRolledBack()
    {
        m_needs->execSqlQuery("CREATE TABLE IF NOT EXISTS CHILD (NOTE_ID INTEGER REFERENCES NOTE (NOTE_ID))");
        insertNote(1, "kept until the commit fails");
        // Deferred foreign keys are checked at COMMIT, which then fails and leaves the
        // transaction open unless it is rolled back.
        m_needs->execSqlQuery("PRAGMA defer_foreign_keys = ON");
        m_needs->ensureTransaction();
        // There is no note 99. With the check deferred the insert itself succeeds, and the
        // violation comes up at the COMMIT.
        m_needs->execSqlQuery("INSERT INTO CHILD VALUES (99)");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("FOREIGN KEY constraint failed"));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        storage_test::runEventLoopTurn();
        QVERIFY(!automator()->isTransactionOpen());

        insertNote(2, "next turn");
        storage_test::runEventLoopTurn();
        OtherConnection other(m_path);
        // Note 1 was lost with the failed transaction, and note 2 shows that the next turn can
        // write and commit as usual.
        QCOMPARE(other.rows("SELECT NOTE_ID FROM NOTE"), (QList<QStringList>{{"2"}}));
        QCOMPARE(other.count("CHILD"), 0);
    }

    // The two numbers are how often the gate must announce each outcome. A turn that only reads
    // has no transaction and so announces neither.
    void commitGate_data()
    {
        QTest::addColumn<QString>("turn");
        QTest::addColumn<int>("committed");
        QTest::addColumn<int>("rolledBack");
        QTest::newRow("read only") << "read" << 0 << 0;
        QTest::newRow("committed") << "write" << 1 << 0;
        QTest::newRow("failed commit") << "break commit" << 0 << 1;
        QTest::newRow("commit after the savepoint") << "write in scope" << 1 << 0;
    }
    // Runs one kind of turn and checks the gate before, during and after it. The "write" row has
    // no branch of its own and takes the last else, as would a new row with an unknown word.
    void commitGate()
    {
        QFETCH(QString, turn);
        QFETCH(int, committed);
        QFETCH(int, rolledBack);
        CommitGate* gate = automator()->commitGate();
        QSignalSpy committedSpy(gate, &CommitGate::committed);
        QSignalSpy rolledBackSpy(gate, &CommitGate::rolledBack);
        // Released only once the transaction's fate is known, and open again when announced.
        bool holdingWhenAnnounced = false;
        const auto announce = [&] { holdingWhenAnnounced = gate->isHolding(); };
        connect(gate, &CommitGate::committed, this, announce);
        connect(gate, &CommitGate::rolledBack, this, announce);
        QVERIFY(!gate->isHolding());
        if (turn == "read") {
            notes();
        } else if (turn == "break commit") {
            m_needs->execSqlQuery("CREATE TABLE IF NOT EXISTS CHILD (NOTE_ID INTEGER REFERENCES NOTE (NOTE_ID))");
            insertNote(1, "lost");
            m_needs->execSqlQuery("PRAGMA defer_foreign_keys = ON");
            m_needs->execSqlQuery("INSERT INTO CHILD VALUES (99)");
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("FOREIGN KEY constraint failed"));
            QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        } else if (turn == "write in scope") {
            automator()->beginEventScope();
            insertNote(1, "event");
            storage_test::runEventLoopTurn(); // a nested loop: the commit waits for the scope
            QVERIFY(gate->isHolding());
            QCOMPARE(committedSpy.count(), 0);
            automator()->endEventScope(false);
        } else {
            insertNote(1, "kept");
        }
        // Every row except "read" has written by now. In the "write in scope" row the scope has
        // ended, but its transaction still waits for the next event loop turn.
        QCOMPARE(gate->isHolding(), turn != "read");
        storage_test::runEventLoopTurn();
        QVERIFY(!gate->isHolding());
        QVERIFY(!holdingWhenAnnounced);
        QCOMPARE(committedSpy.count(), committed);
        QCOMPARE(rolledBackSpy.count(), rolledBack);
        storage_test::runEventLoopTurn(); // an idle turn announces nothing
        QCOMPARE(committedSpy.count() + rolledBackSpy.count(), committed + rolledBack);
    }

    // hold() tells the caller whether the list took the item. Item 1 is refused twice and never
    // reaches the release function; items 2 and 3 are taken while a transaction is open and come
    // out in the same order after the commit.
    void commitGateHoldsListsUntilItOpens()
    {
        QObject owner;
        QList<std::pair<int, bool>> released;
        // Copies isCommitted into the second half of the pair. The items go in with false, so a
        // true in the result proves that they were released as committed.
        CommitHeld<std::pair<int, bool>> held(&owner, [&released](std::pair<int, bool>& item, bool isCommitted) {
            released.append({item.first, isCommitted});
        });
        QVERIFY(!held.hold(1, false)); // no gate: nothing waits
        held.setGate(automator()->commitGate());
        QVERIFY(!held.hold(1, false)); // no transaction: nothing waits
        insertNote(1, "a");
        QVERIFY(held.hold(2, false));
        QVERIFY(held.hold(3, false));
        QVERIFY(released.isEmpty());
        storage_test::runEventLoopTurn();
        QCOMPARE(released, (QList<std::pair<int, bool>>{{2, true}, {3, true}}));
    }

    // The gate follows the event scopes of a turn: what a held list took in during a scope that is
    // rolled back goes through the list's rollback (kept changed, or dropped), scopes nest, and side
    // effects asked for in such a scope are dropped while undos run.
    // The script's words: "w" writes, "(" begins an event scope, ")" ends it kept, "!" ends it
    // rolled back, a number hands out that item, "c<n>" asks for a side effect after the COMMIT,
    // "u<n>" for an undo should the writes be lost.
    void commitGateFollowsEventScopes_data()
    {
        // In "w 1 ( 2 3 c1 u1 ! 4 c2" the rollback turns 2 into -2, drops 3 and c1, and runs u1;
        // the commit then releases 1, -2 and 4 and runs c2. In the last row 1 comes before the
        // first write, so nothing holds it and it is sent as it is, although its scope is rolled
        // back later.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("released");
        QTest::addColumn<QStringList>("effects");
        QTest::newRow("kept scope") << "w 1 ( 2 c1 u1 ) 3" << QList<int>{1, 2, 3} << QStringList{"c1"};
        QTest::newRow("rolled-back scope") << "w 1 ( 2 3 c1 u1 ! 4 c2" << QList<int>{1, -2, 4} << QStringList{"u1", "c2"};
        QTest::newRow("inner scope rolled back") << "w ( 1 ( 2 3 ! 4 ) 5" << QList<int>{1, -2, 4, 5} << QStringList{};
        QTest::newRow("outer scope rolled back") << "w ( 1 ( 2 3 ) 4 u1 ! 5" << QList<int>{-2, -4, 5} << QStringList{"u1"};
        QTest::newRow("first write inside the scope") << "( 1 w 2 3 ! 4" << QList<int>{1, -2, 4} << QStringList{};
    }

    void commitGateFollowsEventScopes()
    {
        QFETCH(QString, script);
        QFETCH(QList<int>, released);
        QFETCH(QStringList, effects);
        CommitGate* gate = automator()->commitGate();
        QSignalSpy scopeRolledBack(gate, &CommitGate::scopeRolledBack);
        QObject owner;
        // An item released without a commit would appear here as 0, a value that no row expects.
        QList<int> sent;
        QStringList ran;
        // Even items become their error form (negated) when rolled back, odd ones are dropped.
        CommitHeld<int> held(
            &owner, [&sent](int& item, bool isCommitted) { sent.append(isCommitted ? item : 0); },
            [](int& item) {
                item = -item;
                // The result decides whether the changed item stays in the list. The sign does not
                // disturb the test: -2 % 2 is 0, while -3 % 2 is -1.
                return item % 2 == 0;
            });
        held.setGate(gate);
        qint64 noteId = 0;
        for (const QString& word : script.split(QLatin1Char(' '))) {
            if (word == QLatin1String("w")) {
                insertNote(++noteId, QStringLiteral("scope"));
            } else if (word == QLatin1String("(")) {
                automator()->beginEventScope();
            } else if (word == QLatin1String(")") || word == QLatin1String("!")) {
                automator()->endEventScope(word == QLatin1String("!"));
            } else if (word.startsWith(QLatin1Char('c'))) {
                // The word is captured by value, because the callback may run after the loop, when
                // the split list no longer exists.
                CommitGate::whenCommitted(gate, &owner, [&ran, word] { ran.append(word); });
            } else if (word.startsWith(QLatin1Char('u'))) {
                CommitGate::whenRolledBack(gate, &owner, [&ran, word] { ran.append(word); });
            } else if (!held.hold(word.toInt())) {
                // A refused item is the caller's to send, so it goes out at once, ahead of
                // anything still held.
                sent.append(word.toInt());
            }
        }
        storage_test::runEventLoopTurn();
        QVERIFY(!gate->isHolding());
        QCOMPARE(sent, released);
        QCOMPARE(ran, effects);
        // One signal for each scope ended with a rollback: a nested scope that was kept and is
        // then undone with its outer scope adds none of its own.
        QCOMPARE(scopeRolledBack.count(), int(script.count(QLatin1Char('!'))));
    }

    void eventScopes_data()
    {
        QTest::addColumn<bool>("rollBack");
        QTest::addColumn<QList<qint64>>("committed");
        QTest::newRow("released") << false << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("rolled back") << true << QList<qint64>{1, 4};
    }
    // Writes one note before, two inside and one after an event scope. With a rollback only 2 and
    // 3 disappear, while 1 and 4 are committed by the single transaction of the turn.
    void eventScopes()
    {
        QFETCH(bool, rollBack);
        QFETCH(QList<qint64>, committed);
        SqlStatementLog log(m_path);
        insertNote(1, "before the event");
        automator()->beginEventScope();
        QCOMPARE(notes(), QList<qint64>{1});
        QCOMPARE(log.count("SAVEPOINT korvel_event_1"), 0); // reading opens no savepoint
        insertNote(2, "event");
        insertNote(3, "event");
        // The first write in the scope sets the savepoint and the second one uses it.
        QCOMPARE(log.count("SAVEPOINT korvel_event_1"), 1);
        automator()->endEventScope(rollBack);
        QCOMPARE(log.count("ROLLBACK TO korvel_event_1"), rollBack ? 1 : 0);
        // RELEASE is expected in both rows, since ROLLBACK TO undoes the writes but leaves the
        // savepoint itself in place.
        QCOMPARE(log.count("RELEASE korvel_event_1"), 1);
        insertNote(4, "after the event");
        storage_test::runEventLoopTurn();
        QCOMPARE(log.count("BEGIN TRANSACTION"), 1);
        QCOMPARE(log.count("COMMIT"), 1);
        QCOMPARE(notes(), committed);
    }

    void nestedEventScopes()
    {
        SqlStatementLog log(m_path);
        automator()->beginEventScope();
        automator()->beginEventScope();
        insertNote(1, "inner"); // opens the outer savepoint too, so the outer event can undo it
        QCOMPARE(log.statements().mid(0, 3),
                 (QStringList{"BEGIN TRANSACTION", "SAVEPOINT korvel_event_1", "SAVEPOINT korvel_event_2"}));
        // Keeping the inner scope only hands its write over to the outer one. The rollback of the
        // outer scope then removes notes 1 and 2, and note 3, written in a scope begun afterwards,
        // is all that remains.
        automator()->endEventScope(false);
        insertNote(2, "outer");
        automator()->endEventScope(true);
        automator()->beginEventScope();
        insertNote(3, "next");
        automator()->endEventScope(false);
        storage_test::runEventLoopTurn();
        QCOMPARE(notes(), QList<qint64>{3});
    }

    // While a scope with a write in it is open, an event loop turn must not commit, or the event
    // could no longer be rolled back. The commit follows in the first turn after the scope has
    // ended.
    void commitWaitsForOpenSavepoint()
    {
        automator()->beginEventScope();
        insertNote(1, "event");
        storage_test::runEventLoopTurn(); // a nested event loop inside the event's handler
        QVERIFY(automator()->isTransactionOpen());
        OtherConnection other(m_path);
        QCOMPARE(other.count("NOTE"), 0);
        automator()->endEventScope(false);
        storage_test::runEventLoopTurn();
        QVERIFY(!automator()->isTransactionOpen());
        QCOMPARE(other.count("NOTE"), 1);
    }

    void indexNames()
    {
        m_needs->createIndexesIfNotExists("NOTE", {"TEXT", "NOTE_ID"});
        OtherConnection other(m_path);
        // Index names are built as IDX_, table, underscore, column. Ordering by rowid shows that
        // the indexes are created in the order of the column list: TEXT first, then NOTE_ID.
        QCOMPARE(other.rows("SELECT name, sql FROM sqlite_schema WHERE type = 'index' ORDER BY rowid"),
                 (QList<QStringList>{{"IDX_NOTE_TEXT", "CREATE INDEX IDX_NOTE_TEXT ON NOTE(TEXT)"},
                                     {"IDX_NOTE_NOTE_ID", "CREATE INDEX IDX_NOTE_NOTE_ID ON NOTE(NOTE_ID)"}}));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no such column: MISSING"));
        QVERIFY_THROWS_EXCEPTION(StorageException, m_needs->createIndexesIfNotExists("NOTE", {"MISSING", "TEXT"}));
    }
};

KORVEL_TEST_CLASS(tst_StorageCore)
#include "tst_storagecore.moc"
