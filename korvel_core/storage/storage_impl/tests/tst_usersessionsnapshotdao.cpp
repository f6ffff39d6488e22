// The session snapshot DAO on a real SQLite file: session ids stored as hex bytes (BLOB values)
// and matched the same way, rows whose id does not decode, deletion of one user's snapshots, and
// the failures of the insert.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage/StorageException.h>
#include <storage/UserSessionSnapshotDao.h>

#include <persistent_data_entities/UserSessionSnapshot.h>

#include <QRegularExpression>
#include <QTest>

#include <memory>

using storage_test::DaoFixture;

namespace
{
// The owner of the snapshots built below. The raw INSERT in the undecodable id test spells the
// same id as a literal 5, so the two have to change together.
constexpr qint64 kSnapshotUser = 5;

// Repeats idByte 32 times as the session id, so one character names a snapshot. Equal arguments
// give equal field values, which lets tests compare against a second call.
UserSessionSnapshot snapshot(char idByte, qint64 lastAccessedUtcMillis = 1000)
{
    return UserSessionSnapshot(QByteArray(32, idByte), kSnapshotUser,
                               UserSessionSnapshotProperties(ClientType::Android, "device", "voip",
                                                             QByteArray(32, '\x07'), true),
                               lastAccessedUtcMillis);
}
}

// A new database is made for each test function and data row, with the one user whom most
// snapshots refer to.
class tst_UserSessionSnapshotDao : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DaoFixture> m_fixture;

    UserSessionSnapshotDao* snapshots() { return m_fixture->storage().userSessionSnapshotDao(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DaoFixture>();
        // The user must exist before a test inserts a snapshot, or the foreign key would refuse
        // the insert.
        m_fixture->addUser(kSnapshotUser);
    }

    void cleanup() { m_fixture.reset(); }

    void sessionIdsAreStoredAsHexBytes()
    {
        const UserSessionSnapshot stored = snapshot('\xab');
        snapshots()->insertUserSessionSnapshot(stored);
        storage_test::runEventLoopTurn();
        // 32 id bytes become 64 hex characters, held as a blob and not as text.
        QCOMPARE(m_fixture->rows("SELECT typeof(USER_SESSION_ID), length(USER_SESSION_ID), typeof(PROPERTIES) FROM "
                                 "USER_SESSION_SNAPSHOT"),
                 (QList<QStringList>{{"blob", "64", "blob"}}));
        // SQLite does not treat text and a blob as equal even when their bytes match, so the
        // literal needs the cast. toHex() writes lower-case digits, and the stored id has to use
        // the same case.
        QCOMPARE(m_fixture->rows("SELECT count(*) FROM USER_SESSION_SNAPSHOT WHERE USER_SESSION_ID = CAST('" +
                                 QString(QByteArray(32, '\xab').toHex()) + "' AS BLOB)"),
                 (QList<QStringList>{{"1"}}));
        QCOMPARE(snapshots()->allUserSessionSnapshots(), QList<UserSessionSnapshot>{stored});

        snapshots()->insertUserSessionSnapshot(snapshot('\x01'));
        snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray(32, '\xab'));
        // No snapshot has this id; deleting it changes nothing and raises no error.
        snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray(32, '\x99'));
        QCOMPARE(snapshots()->allUserSessionSnapshots(), QList<UserSessionSnapshot>{snapshot('\x01')});
        snapshots()->deleteAllUserSessionSnapshots();
        QVERIFY(snapshots()->allUserSessionSnapshots().isEmpty());
        snapshots()->deleteAllUserSessionSnapshots();
    }

    void undecodableSessionIdGivesAnEmptyIdAndLogsOnlyItsLength()
    {
        snapshots()->insertUserSessionSnapshot(snapshot('\x02'));
        // 'abc' has three characters, an odd number, so it cannot be whole hex bytes. The empty
        // properties blob is accepted.
        m_fixture->exec("INSERT INTO USER_SESSION_SNAPSHOT VALUES (CAST('abc' AS BLOB), 5, x'', 7)");
        QTest::ignoreMessage(QtCriticalMsg, "Wrong hexEncoded arg: length 3");
        QTest::ignoreMessage(QtCriticalMsg, "Cannot parse userSessionIdStr: length 3");
        const QList<UserSessionSnapshot> all = snapshots()->allUserSessionSnapshots();
        QCOMPARE(all.size(), 2);
        // One bad row does not stop the read: the good snapshot comes back whole, and the bad one
        // keeps its time but has an empty id.
        QCOMPARE(all.at(0), snapshot('\x02'));
        QVERIFY(all.at(1).userSessionId().isEmpty());
        QCOMPARE(all.at(1).lastAccessedByClientUtcMillis(), qint64(7));
    }

    void deleteByUserIdLeavesOtherUsersSnapshots()
    {
        m_fixture->addUser(kSnapshotUser + 1);
        UserSessionSnapshot other(QByteArray(32, '\x09'), kSnapshotUser + 1, {}, 1);
        snapshots()->insertUserSessionSnapshot(snapshot('\x01'));
        snapshots()->insertUserSessionSnapshot(snapshot('\x02'));
        snapshots()->insertUserSessionSnapshot(other);
        snapshots()->deleteUserSessionSnapshotsByUserId(kSnapshotUser);
        QCOMPARE(snapshots()->allUserSessionSnapshots(), QList<UserSessionSnapshot>{other});
        // A second deletion finds no rows for the user, which is no error, and the other user's
        // snapshot stays.
        snapshots()->deleteUserSessionSnapshotsByUserId(kSnapshotUser);
        QCOMPARE(snapshots()->allUserSessionSnapshots().size(), 1);
    }

    void failedSnapshotInserts_data()
    {
        QTest::addColumn<UserSessionSnapshot>("second");
        QTest::addColumn<QString>("error");
        // The second snapshot has the same id but the time 2000 instead of 1000. The final check
        // therefore shows that the first one was neither replaced nor updated.
        QTest::newRow("same session id") << snapshot('\x03', 2000) << "UNIQUE constraint failed";
        // User 99 was not added to the fixture, so the session id is new but the user reference
        // fails.
        QTest::newRow("missing user") << UserSessionSnapshot(QByteArray(32, '\x04'), 99, {}, 1)
                                      << "FOREIGN KEY constraint failed";
    }

    void failedSnapshotInserts()
    {
        QFETCH(UserSessionSnapshot, second);
        QFETCH(QString, error);
        snapshots()->insertUserSessionSnapshot(snapshot('\x03'));
        // A failed insert is both logged as critical and thrown, so the log expectation has to be
        // in place before the call.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(error));
        try {
            snapshots()->insertUserSessionSnapshot(second);
            // QFAIL records the failure and leaves the test function, so the check after the try
            // block is not run when the insert wrongly succeeds.
            QFAIL("no StorageException");
        } catch (const StorageException& exception) {
            QVERIFY2(exception.where().startsWith("storage_impl::UserSessionSnapshotDaoImpl::insertUserSessionSnapshot:"),
                     qPrintable(exception.where()));
        }
        QCOMPARE(snapshots()->allUserSessionSnapshots(), QList<UserSessionSnapshot>{snapshot('\x03')});
    }
};

KORVEL_TEST_CLASS(tst_UserSessionSnapshotDao)
#include "tst_usersessionsnapshotdao.moc"
