/*
 * Checks on real files in temporary folders that PrivateFiles takes group and other access away
 * and leaves the owner's bits as they were. Tests set a starting mode with chmod, call
 * PrivateFiles and read the mode back with lstat. Each expected warning is announced beforehand,
 * and init turns an unannounced one into a failure, so silence is tested too. The umask set by the
 * first test belongs to the process and stays in force for the later ones.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/misc/PrivateFiles.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// lstat looks at a link itself, not at its target. The mask drops the file type and keeps the
// permission bits with setuid, setgid and sticky. A missing path gives -1, which equals no mode,
// so the comparison in the caller fails.
int modeOf(const QString& path)
{
    struct stat status{};
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The mode is set by chmod after creation because the umask cuts the mode of a new file: under 077
// a wanted 0644 would come out as 0600. A failed check here leaves only this helper, and the
// calling test goes on.
void makeFile(const QString& path, int mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("secret");
    file.close();
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// The modes are written in octal behind a literal 0, so 0644 and 0600 read: Mode 0644 of "path"
// let other users in; changed to 0600. All three values go into one arg call, so a percent sign in
// the path is not taken for a placeholder.
QByteArray changedLine(const QString& path, int from, int to)
{
    return QStringLiteral("Mode 0%1 of \"%2\" let other users in; changed to 0%3")
        .arg(QString::number(from, 8), path, QString::number(to, 8))
        .toUtf8();
}
}

class tst_PrivateFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest forgets these patterns when a test function ends, so they are set again before each
    // one. A warning matched by ignoreMessage does not count as a failure.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void restrictNewFilesMakesCreatedFilesOwnerOnly()
    {
        PrivateFiles::restrictNewFiles();
        // umask can be read only by setting it, so 0 is put in for a moment and the old value
        // restored at once. With 077 a new file gets 0666 less 077 = 0600, and a new folder 0777
        // less 077 = 0700.
        const mode_t previous = umask(0);
        umask(previous);
        QCOMPARE(int(previous), 077);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("new")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(modeOf(file.fileName()), 0600);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("sub"))), 0700);
    }

    // The expected mode is the old one with the lower two octal digits cleared. Owner bits are not
    // added: 0400 stays 0400 and does not become 0600.
    void tightenRemovesGroupAndOtherBits_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("file 0644") << false << 0644 << 0600;
        QTest::newRow("file 0640") << false << 0640 << 0600;
        QTest::newRow("file 0604") << false << 0604 << 0600;
        QTest::newRow("file 0666") << false << 0666 << 0600;
        QTest::newRow("file 0600 unchanged") << false << 0600 << 0600;
        QTest::newRow("file 0400 unchanged") << false << 0400 << 0400;
        QTest::newRow("folder 0755") << true << 0755 << 0700;
        QTest::newRow("folder 0777") << true << 0777 << 0700;
        QTest::newRow("folder 0700 unchanged") << true << 0700 << 0700;
    }

    void tightenRemovesGroupAndOtherBits()
    {
        QFETCH(bool, folder);
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("item"));
        if (folder) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("item")));
            // mkdir is subject to the umask, so the starting mode has to be set explicitly.
            QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        } else {
            makeFile(path, before);
        }
        // Rows that change nothing announce nothing, so a warning from them fails the test through
        // init.
        if (before != after)
            QTest::ignoreMessage(QtWarningMsg, changedLine(path, before, after).constData());
        QVERIFY(PrivateFiles::tighten(path));
        QCOMPARE(modeOf(path), after);
        // A second start finds nothing to change and says nothing.
        QVERIFY(PrivateFiles::tighten(path));
        QCOMPARE(modeOf(path), after);
    }

    // Only the folder and the files directly in it may change, hidden ones included. A file one
    // level down and the target of a link both start at 0644 and must end there.
    void tightenFolderTakesItsFilesButNotSubfoldersOrLinks()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("storage"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("storage")));
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0755), 0);
        makeFile(folder + QStringLiteral("/database.db"), 0644);
        makeFile(folder + QStringLiteral("/.hidden"), 0640);
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
        makeFile(folder + QStringLiteral("/sub/deeper"), 0644);
        const QString outside = dir.filePath(QStringLiteral("outside"));
        makeFile(outside, 0644);
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/link")));

        // Exactly three changes are announced. A warning about sub, deeper or the link would be a
        // fourth and fail the test.
        QTest::ignoreMessage(QtWarningMsg, changedLine(folder, 0755, 0700).constData());
        QTest::ignoreMessage(QtWarningMsg, changedLine(folder + QStringLiteral("/.hidden"), 0640, 0600).constData());
        QTest::ignoreMessage(QtWarningMsg, changedLine(folder + QStringLiteral("/database.db"), 0644, 0600).constData());
        QVERIFY(PrivateFiles::tightenFolder(folder));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(folder + QStringLiteral("/database.db")), 0600);
        QCOMPARE(modeOf(folder + QStringLiteral("/.hidden")), 0600);
        QCOMPARE(modeOf(folder + QStringLiteral("/sub/deeper")), 0644);
        QCOMPARE(modeOf(outside), 0644); // a link's target is not followed
    }

    void createFolderMakesMissingLevelsOwnerOnly()
    {
        QTemporaryDir dir;
        // QTemporaryDir makes its folder 0700. Widening it to 0755 lets the later check tell an
        // untouched parent from a tightened one.
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QVERIFY(PrivateFiles::createFolder(dir.filePath(QStringLiteral("a/b"))));
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a"))), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a/b"))), 0700);
        QCOMPARE(modeOf(dir.path()), 0755); // existing levels keep their modes
        // Creating a folder that is already there counts as success.
        QVERIFY(PrivateFiles::createFolder(dir.filePath(QStringLiteral("a/b"))));

        makeFile(dir.filePath(QStringLiteral("file")), 0600);
        // A plain file stands where a parent folder is needed, so the folder cannot be made and
        // the result must be false.
        QVERIFY(!PrivateFiles::createFolder(dir.filePath(QStringLiteral("file/sub"))));
    }
};

KORVEL_TEST_CLASS(tst_PrivateFiles)
#include "tst_privatefiles.moc"
