/*
 * Checks that FileUtil reads and replaces whole files, and that a failure leaves the old state as
 * it was: a failed read does not touch the output buffer, and a failed write keeps the previous
 * content. Failures are provoked with real obstacles such as folders, missing paths, an unreadable
 * kernel file and a limit on file size. The tests share one temporary folder, so their file names
 * must not collide.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/misc/FileUtil.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace
{
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened from passing as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes past this many bytes fail with EFBIG in this process, also for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default this signal ends the process when a write crosses the limit. It is ignored
        // before the limit is set, so the write returns an error instead.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes first, then the handler, so at no point is the limit active with the
        // default signal action.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
}

class tst_FileUtil : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the text contains a zero byte; without it only the 5 bytes
        // of "hello" would be stored.
        QTest::newRow("small") << QByteArray("hello\0world", 11);
        QByteArray large(16384 * 3 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 13);
        QTest::newRow("several read chunks") << large;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, data);
        const QString path = m_dir.filePath(QTest::currentDataTag());
        // The old text has 26 bytes, the small row 11. If the file were not cut on writing, 15 old
        // bytes would remain at its end.
        QVERIFY(FileUtil::writeAll(path, "old content that is longer"));
        QVERIFY(FileUtil::writeAll(path, data));
        QCOMPARE(contentOf(path), data);
        QByteArray read("stale");
        QVERIFY(FileUtil::readAll(path, &read));
        QCOMPARE(read, data);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // This name must not be used as a row tag in roundTrip, which creates files named after
        // its tags in the same folder.
        const QString missing = m_dir.filePath("missing");
        QTest::newRow("missing") << missing << QString("File does not exist: \"%1\" .").arg(missing);
        QTest::newRow("folder") << m_dir.path() << QString("Cannot open file: \"%1\" .").arg(m_dir.path());
        // The kernel refuses to read the unmapped first page of the process's memory.
        QTest::newRow("read error") << QString("/proc/self/mem") << QString("file.read(..) failed;");
    }
    void readFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTest::ignoreMessage(QtCriticalMsg, message.toUtf8().constData());
        QByteArray out("untouched");
        QVERIFY(!FileUtil::readAll(path, &out));
        QCOMPARE(out, QByteArray("untouched"));
    }

    void failedWriteKeepsTheOldContent()
    {
        // A folder of its own, so that the listing at the end can expect exactly one file.
        QTemporaryDir dir;
        const QString path = dir.filePath("kept");
        QVERIFY(FileUtil::writeAll(path, "old"));
        {
            // The limit holds for the whole process, so the block keeps it as short as possible.
            // The destructor also lifts it when a check fails and returns early.
            FileSizeLimit limit(1000);
            QTest::ignoreMessage(QtCriticalMsg, QString("Cannot write file: \"%1\" .").arg(path).toUtf8().constData());
            QVERIFY(!FileUtil::writeAll(path, QByteArray(100000, 'n')));
        }
        QCOMPARE(contentOf(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept"}); // no temporary left behind
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QVERIFY(QDir(m_dir.path()).mkpath("folder"));
        const QString folder = m_dir.filePath("folder");
        const QString noParent = m_dir.filePath("no/such/parent");
        // The messages show how far the write got: with a folder in the way it fails at removing
        // the old target, with a missing parent already at writing the data.
        QTest::newRow("folder in the way") << folder << QString("Cannot remove file: \"%1\" .").arg(folder);
        QTest::newRow("missing parent") << noParent << QString("Cannot write file: \"%1\" .").arg(noParent);
    }
    void writeFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTest::ignoreMessage(QtCriticalMsg, message.toUtf8().constData());
        QVERIFY(!FileUtil::writeAll(path, "data"));
    }
};

KORVEL_TEST_CLASS(tst_FileUtil)
#include "tst_fileutil.moc"
