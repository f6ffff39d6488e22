// StorageImpl as the server builds it: the file, its folder, the connection and the schema.

#include "StorageTestSupport.h"

#include <storage/StorageException.h>
#include <storage_impl/StorageImpl.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using storage_test::OtherConnection;

namespace
{
const QString FileName = QStringLiteral("korvel_server_database_v9.db");

int modeOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}
}

class tst_StorageImpl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructionFailures_data()
    {
        QTest::addColumn<QString>("relativePath"); // "-" for an empty path
        QTest::addColumn<QString>("what");         // %1 is the temporary folder
        QTest::newRow("empty path") << "-" << "The databaseFilePathName is empty.";
        QTest::newRow("file in the way") << "blocker/sub/" + FileName << "Cannot create folder: %1/blocker/sub";
        QTest::newRow("folder in the way") << "busy" << "Cannot open database: %1/busy";
    }
    void constructionFailures()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, what);
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(QDir(dir.path()).mkdir("busy"));
        const QString path = relativePath == "-" ? QString() : dir.filePath(relativePath);
        try {
            StorageImpl storage(path, nullptr);
            QFAIL("no exception");
        } catch (const StorageException& exception) {
            QCOMPARE(exception.what(), what.arg(dir.path()));
            QVERIFY2(exception.where().startsWith("StorageImpl::StorageImpl:"), qPrintable(exception.where()));
        }
        QVERIFY(!QSqlDatabase::contains(path)); // a failed build leaves no connection behind
    }

    void newFolderAndFileAreOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a/b/" + FileName);
        {
            StorageImpl storage(path, nullptr);
            QCOMPARE(storage.databaseFilePathName(), path);
            QVERIFY(QSqlDatabase::contains(path)); // the connection is named after the path
        }
        QVERIFY(!QSqlDatabase::contains(path));
        QCOMPARE(modeOf(dir.filePath("a")), 0700);
        QCOMPARE(modeOf(dir.filePath("a/b")), 0700);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(dir.path()), 0700); // QTemporaryDir's own; an existing level is not touched

        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        StorageImpl again(path, nullptr); // an existing file keeps its mode
        QCOMPARE(modeOf(path), 0640);
    }

    void consoleApplicationKeepsRollbackJournal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(FileName);
        StorageImpl storage(path, nullptr);
        QCOMPARE(OtherConnection(path).rows("PRAGMA journal_mode"), (QList<QStringList>{{"delete"}}));
    }
};

QTEST_GUILESS_MAIN(tst_StorageImpl)
#include "tst_storageimpl.moc"
