// OnlineBackup on a real SQLite file: writes through the storage's connection while the copy runs,
// to pages already copied and to new ones, are in the finished copy, which is sound and
// owner-only; a client that writes in every pass does not keep the copy from its steps; an
// existing destination is refused untouched; an abandoned copy leaves no file.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage/ServerPropertyDao.h>
#include <storage_impl/OnlineBackup.h>

#include <persistent_data_entities/ServerProperty.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using storage_test::DaoFixture;
using storage_test::OtherConnection;
using storage_test::runEventLoopTurn;

namespace
{
// 32 MiB of rows: the copy takes about 32 steps.
constexpr int kFillerRows = 8192;

int fileModeOf(const QString& path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}
}

class tst_OnlineBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaoFixture> m_fixture;
    QTemporaryDir m_dir;

    QString copyPath() const { return m_dir.filePath(QStringLiteral("copy.db")); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(copyPath());
        m_fixture = std::make_unique<DaoFixture>();
        m_fixture->exec(QStringLiteral("CREATE TABLE FILLER (N INTEGER PRIMARY KEY, DATA BLOB)"));
        m_fixture->exec(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                                       "INSERT INTO FILLER SELECT n, randomblob(4000) FROM c")
                            .arg(kFillerRows));
        runEventLoopTurn();
    }

    void cleanup() { m_fixture.reset(); }

    void writesDuringTheCopyAreInIt()
    {
        OnlineBackup backup(&m_fixture->storage(), copyPath());
        QSignalSpy finished(&backup, &OnlineBackup::finished);
        backup.start();
        for (int turn = 0; turn < 3; ++turn)
            runEventLoopTurn();
        QVERIFY(finished.isEmpty());
        // Row 1 sits on a page copied by now; the new row goes onto a page past the old end.
        m_fixture->exec(QStringLiteral("UPDATE FILLER SET DATA = x'0102' WHERE N = 1"));
        m_fixture->exec(QStringLiteral("INSERT INTO FILLER VALUES (%1, x'0304')").arg(kFillerRows + 1));
        runEventLoopTurn();
        QVERIFY(finished.isEmpty());
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toString(), QString());

        QCOMPARE(fileModeOf(copyPath()), 0600);
        OtherConnection copy(copyPath());
        QCOMPARE(copy.rows(QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
        QCOMPARE(copy.rows(QStringLiteral("SELECT hex(DATA) FROM FILLER WHERE N IN (1, %1) ORDER BY N").arg(kFillerRows + 1)),
                 (QList<QStringList>{{QStringLiteral("0102")}, {QStringLiteral("0304")}}));
        QCOMPARE(copy.count(QStringLiteral("FILLER")), kFillerRows + 1);
    }

    // A write arrives in every pass of the event loop, ahead of the timers, as a busy client's
    // requests do: each pass has the turn's transaction open when the copy could step.
    void aWriteInEveryPassLeavesTheCopyItsSteps()
    {
        OnlineBackup backup(&m_fixture->storage(), copyPath());
        QSignalSpy finished(&backup, &OnlineBackup::finished);
        int writes = 0;
        std::function<void()> write = [&] {
            if (!finished.isEmpty())
                return;
            m_fixture->storage().serverPropertyDao()->insertOrReplaceServerProperty(ServerProperty::fromTypeAndData(
                ServerPropertyType::WebApiAccessTokens, QByteArray::number(++writes)));
            QMetaObject::invokeMethod(this, write, Qt::QueuedConnection);
        };
        QMetaObject::invokeMethod(this, write, Qt::QueuedConnection);
        backup.start();
        QVERIFY2(finished.wait(20000), qPrintable(QStringLiteral("%1 writes").arg(writes)));
        QCOMPARE(finished.first().first().toString(), QString());
        runEventLoopTurn();
        OtherConnection copy(copyPath());
        QCOMPARE(copy.rows(QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
        QCOMPARE(copy.count(QStringLiteral("FILLER")), kFillerRows);
    }

    void existingDestinationIsRefused()
    {
        QFile older(copyPath());
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        OnlineBackup backup(&m_fixture->storage(), copyPath());
        QSignalSpy finished(&backup, &OnlineBackup::finished);
        backup.start();
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.first().first().toString().startsWith(QStringLiteral("Cannot create ")));
        QFile kept(copyPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("older"));
    }

    void abandonedCopyLeavesNoFile()
    {
        {
            OnlineBackup backup(&m_fixture->storage(), copyPath());
            QSignalSpy finished(&backup, &OnlineBackup::finished);
            backup.start();
            runEventLoopTurn();
            QVERIFY(finished.isEmpty());
            QVERIFY(QFileInfo::exists(copyPath()));
        }
        QVERIFY(!QFileInfo::exists(copyPath()));
    }
};

KORVEL_TEST_CLASS(tst_OnlineBackup)
#include "tst_onlinebackup.moc"
