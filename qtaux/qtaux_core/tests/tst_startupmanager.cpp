/*
 * Checks that StartupManager adds and removes the desktop entry that starts the program at login,
 * and that it recognises the argument this entry passes. The environment is pointed at a temporary
 * home first, so the tests write to no real autostart folder. One part compares the generated text
 * for awkward paths; the other switches autostart on and off and looks at the files in the folder.
 * Tests that need the folder create it themselves, because one of them deletes it.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/startup_manager/StartupManager.h>
#include <qtaux_core/startup_manager/StartupManagerXdgImpl.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The marker keeps a missing or unreadable file apart from an empty one in a comparison.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
}

class tst_StartupManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Only the path is set in initTestCase. The folder itself is made by the tests that need it.
    QString m_autostartDir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Both variables are set before StartupManager is first used. The application name set
        // below becomes the name of the entry file.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        QCoreApplication::setApplicationName("Korvel Server GUI");
        m_autostartDir = m_home.filePath("config/autostart");
    }

    // Escaping happens in two layers. Inside the quotes of Exec, a backslash goes before a quote,
    // backtick, dollar or backslash; then, as in all strings of a desktop entry, each backslash is
    // doubled. So $ becomes \$ and then \\$ in the file. The literals here double each backslash
    // once more for C++.
    void entryText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << "/opt/korvel/korvel_server_gui" << QByteArray("\"/opt/korvel/korvel_server_gui\"");
        QTest::newRow("blank and dollar") << "/opt/My App/$bin" << QByteArray("\"/opt/My App/\\\\$bin\"");
        QTest::newRow("quote and backtick") << "/a/b\"c`d" << QByteArray("\"/a/b\\\\\"c\\\\`d\"");
        // The path /a\b has one backslash. Quoting makes it two and the string layer four, written
        // as eight in this literal.
        QTest::newRow("backslash") << "/a\\b" << QByteArray("\"/a\\\\\\\\b\"");
        // A single percent sign would start a field code such as %f, so a literal one is doubled.
        QTest::newRow("percent") << "/a/100%/p" << QByteArray("\"/a/100%%/p\"");
    }
    void entryText()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, exec);
        // The argument stands outside the quotes, so that it is passed apart from the program
        // path.
        QCOMPARE(StartupManagerXdgImpl::desktopEntryText(path, "Korvel Server GUI"),
                 "[Desktop Entry]\nType=Application\nName=Korvel Server GUI\nExec=" + exec + " --autostart\n");
    }

    void registerAndUnregister()
    {
        const QString entry = m_autostartDir + "/Korvel Server GUI.desktop";
        // A foreign entry in the same folder shows that only the program's own file is added and
        // removed.
        const QString other = m_autostartDir + "/other.desktop";
        QVERIFY(QDir().mkpath(m_autostartDir));
        QFile otherFile(other);
        QVERIFY(otherFile.open(QIODevice::WriteOnly));
        otherFile.write("[Desktop Entry]\nType=Application\nExec=other\n");
        otherFile.close();
        QCOMPARE(StartupManagerXdgImpl::entryFilePath(), entry);

        // Switching on twice must still leave one entry, not a second file under another name.
        StartupManager::setAutostart(true);
        StartupManager::setAutostart(true);
        // The list is sorted by name, so it can be compared whatever order the file system gives.
        QCOMPARE(QDir(m_autostartDir).entryList(QDir::Files, QDir::Name),
                 QStringList({"Korvel Server GUI.desktop", "other.desktop"}));
        QCOMPARE(fileContent(entry),
                 StartupManagerXdgImpl::desktopEntryText(QCoreApplication::applicationFilePath(), "Korvel Server GUI"));

        // Removing is checked in three states: with the entry there, with the entry gone, and with
        // the folder gone. The last two must still report success.
        StartupManager::setAutostart(false);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(StartupManagerXdgImpl::unregisterApplication()); // nothing to delete
        QVERIFY(QDir(m_autostartDir).removeRecursively());
        QVERIFY(StartupManagerXdgImpl::unregisterApplication()); // not even the folder
        QVERIFY(!QFile::exists(entry));
    }

    void otherEntriesUntouched()
    {
        const QString other = m_autostartDir + "/other.desktop";
        // Needed because registerAndUnregister removes the whole folder.
        QVERIFY(QDir().mkpath(m_autostartDir));
        QFile otherFile(other);
        QVERIFY(otherFile.open(QIODevice::WriteOnly));
        otherFile.write("[Desktop Entry]\nExec=other\n");
        otherFile.close();
        StartupManager::setAutostart(true);
        StartupManager::setAutostart(false);
        QCOMPARE(fileContent(other), QByteArray("[Desktop Entry]\nExec=other\n"));
    }

    // The argument may stand anywhere but must match as a whole and in case, so neither
    // --Autostart nor --autostart=1 counts.
    void autostartArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("isAutostart");
        QTest::newRow("exact") << QStringList({"prog", "--autostart"}) << true;
        QTest::newRow("among others") << QStringList({"prog", "-v", "--autostart", "x"}) << true;
        QTest::newRow("capital letter") << QStringList({"prog", "--Autostart"}) << false;
        QTest::newRow("with a value") << QStringList({"prog", "--autostart=1"}) << false;
        QTest::newRow("none") << QStringList({"prog"}) << false;
    }
    void autostartArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, isAutostart);
        QCOMPARE(StartupManager::isAutostartArgumentAmong(arguments), isAutostart);
        // The test program is not itself started with --autostart, so this stays false whatever
        // list the row holds.
        QVERIFY(!StartupManager::isAutostartLaunch());
    }
};

KORVEL_TEST_CLASS(tst_StartupManager)
#include "tst_startupmanager.moc"
