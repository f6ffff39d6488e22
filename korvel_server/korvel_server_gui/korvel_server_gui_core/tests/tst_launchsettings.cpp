/*
 * Checks the settings store and the server paths against a real file in a temporary home folder.
 * initTestCase moves the home and configuration folders there before the store is first made. The
 * cases run in the order written and build on each other: the first needs that no file exists yet,
 * and newFileIsOwnerOnly removes the file that earlier ones saved. reloadedConfig drops the store
 * and makes a new one, so what it returns comes from the file and not from memory.
 */
#include <korvel_server_gui_core/Config.h>
#include <korvel_server_gui_core/PathUtil.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{
// The marker text makes a missing file differ from an empty one in the comparisons.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A fresh store that loads what the file holds now.
Config* reloadedConfig()
{
    // Deleting the store clears the QPointer inside global(), so the next call builds a new one.
    // Pointers and references into the old store are dead after this.
    delete Config::global();
    return Config::global();
}
}

class tst_LaunchSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_home;
    QString m_fileName;
    QString m_storageDir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // " GUI" in the home folder must survive in the storage folder.
        m_home = m_root.filePath("Ann GUI");
        QVERIFY(QDir().mkpath(m_home));
        qputenv("HOME", QFile::encodeName(m_home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + "/.config"));
        // Without this variable the data folder falls back to .local/share under HOME, which is
        // what m_storageDir expects.
        qunsetenv("XDG_DATA_HOME");
        qunsetenv(PathUtil::ServerAppEnvironmentVariable);
        QCoreApplication::setOrganizationName("Korvel");
        QCoreApplication::setApplicationName("Korvel Server GUI");
        m_fileName = m_home + "/.config/Korvel/Korvel Server GUI.conf";
        m_storageDir = m_home + "/.local/share/Korvel/Korvel Server";
    }

    void defaultsWhenNothingIsStored()
    {
        const Config* config = Config::global();
        QVERIFY(config);
        QCOMPARE(Config::global(), config);
        const GeneralConfig& general = config->generalConfig();
        QCOMPARE(general.name(), QString("general"));
        QVERIFY(!general.m_startAtSystemStartup);
        QVERIFY(!general.m_startMinimized);
        QVERIFY(general.m_closeToTray);
        QVERIFY(general.m_showCloseToTrayNotification);
        const ServerLaunchConfig& launch = config->serverLaunchConfig();
        QCOMPARE(launch.name(), QString("server_launch"));
        QCOMPARE(launch.m_listenHost, QString("127.0.0.1"));
        QCOMPARE(launch.m_listenPort, quint16(7777));
        QCOMPARE(launch.m_storageDir, m_storageDir);
        QCOMPARE(PathUtil::defaultStorageDirPath(), m_storageDir);
        QCOMPARE(launch.m_otherOptions, QString());
        QVERIFY(!QFile::exists(m_fileName)); // loading writes nothing
    }

    void storedFileAfterASave()
    {
        {
            // Uses the organisation and application names set above, so it writes to m_fileName.
            // The inner block ends its life before the reload, which flushes the values to the
            // file.
            QSettings settings;
            settings.setValue("common_configs/general/m_closeToTray", "false");
            // A key the section does not know; it must be gone from the file after the save.
            settings.setValue("common_configs/general/m_foreign", "1");
            settings.setValue("common_configs/server_launch/m_listenPort", "0");
        }
        // Group and others may read the file here, so the permission check below shows that a save
        // takes those rights away.
        QVERIFY(QFile::setPermissions(m_fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                      | QFile::ReadOther));
        Config* config = reloadedConfig();
        QVERIFY(!config->generalConfig().m_closeToTray);
        QCOMPARE(config->serverLaunchConfig().m_listenPort, quint16(0)); // in range; the launch check refuses it

        // A copy, because the update would change the section a reference points to.
        ServerLaunchConfig launch = config->serverLaunchConfig();
        launch.m_listenPort = 7777;
        config->updateCommonConfigSection(launch);
        config->updateCommonConfigSection(GeneralConfig());
        QCOMPARE(contentOf(m_fileName),
                 "[common_configs]\n"
                 "general\\m_closeToTray=TRUE\n"
                 "general\\m_showCloseToTrayNotification=TRUE\n"
                 "general\\m_startAtSystemStartup=FALSE\n"
                 "general\\m_startMinimized=FALSE\n"
                 "server_launch\\m_listenHost=127.0.0.1\n"
                 "server_launch\\m_listenPort=7777\n"
                 "server_launch\\m_otherOptions=\n"
                 "server_launch\\m_storageDir="
                     + m_storageDir.toUtf8() + "\n");
        QCOMPARE(QFile::permissions(m_fileName),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // Also a copy: the reload deletes the store it came from.
        const ConfigSections saved = config->commonConfigSections();
        QVERIFY(reloadedConfig()->commonConfigSections() == saved);
    }

    void letterCaseOfTheHostIsAChange()
    {
        Config* config = Config::global();
        ServerLaunchConfig upper = config->serverLaunchConfig();
        upper.m_listenHost = "LOCALHOST";
        config->updateCommonConfigSection(upper);
        // The signal comes after the update call has returned, so a spy made here still sees it.
        // Waiting for it keeps the first change out of the second spy's count.
        QSignalSpy earlier(config, &ApplicationConfig::configUpdated);
        QTRY_COMPARE(earlier.count(), 1);
        QSignalSpy spy(config, &ApplicationConfig::configUpdated);
        ServerLaunchConfig lower = upper;
        lower.m_listenHost = "localhost";
        QVERIFY(!lower.isEqual(upper));
        config->updateCommonConfigSection(lower);
        QTRY_COMPARE(spy.count(), 1);
        const auto event = spy.at(0).at(0).value<ConfigUpdatedEvent>();
        // The event carries both states, so a listener can compare them without asking the store.
        QCOMPARE(ServerLaunchConfig::getFrom(event.oldConfigSections()).m_listenHost, QString("LOCALHOST"));
        QCOMPARE(ServerLaunchConfig::getFrom(event.newConfigSections()).m_listenHost, QString("localhost"));
        QCOMPARE(GeneralConfig::getFrom(event.oldConfigSections()).name(), QString("general"));
    }

    void newFileIsOwnerOnly()
    {
        QVERIFY(QFile::remove(m_fileName));
        Config* config = reloadedConfig();
        // With a mask of 0 the system strips no rights from new files, so owner-only access must
        // come from the store itself. The old mask is put back right after the save.
        const mode_t previousMask = umask(0);
        GeneralConfig general = config->generalConfig();
        general.m_startMinimized = true;
        config->updateCommonConfigSection(general);
        umask(previousMask);
        QCOMPARE(QFile::permissions(m_fileName),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(reloadedConfig()->generalConfig().m_startMinimized);
    }

    void getFromEmptyCollection()
    {
        const ConfigSections none;
        QTest::ignoreMessage(QtCriticalMsg, "ConfigSection not found by configSectionClassName=GeneralConfig");
        const GeneralConfig* first = &GeneralConfig::getFrom(none);
        // Each expected message covers one call, and a message that does not come fails the test.
        QTest::ignoreMessage(QtCriticalMsg, "ConfigSection not found by configSectionClassName=GeneralConfig");
        QCOMPARE(&GeneralConfig::getFrom(none), first);
        QVERIFY(first->isEqual(GeneralConfig()));
        QTest::ignoreMessage(QtCriticalMsg, "ConfigSection not found by configSectionClassName=ServerLaunchConfig");
        QVERIFY(ServerLaunchConfig::getFrom(none).isEqual(ServerLaunchConfig()));
    }

    void serverAppPath()
    {
        const QString beside = QCoreApplication::applicationDirPath() + "/korvel_server_app";
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QString("File not found: \"%1\"").arg(beside)));
        QCOMPARE(PathUtil::korvelServerAppPathName(), beside);
        // korvelServerAppDirPath asks korvelServerAppPathName, so the missing file is logged
        // again.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QString("File not found: \"%1\"").arg(beside)));
        QCOMPARE(PathUtil::korvelServerAppDirPath(), QCoreApplication::applicationDirPath());

        const QString elsewhere = m_root.filePath("bin/korvel_server_app");
        QVERIFY(QDir().mkpath(m_root.filePath("bin")));
        // An empty file is enough, as the path code tests for existence alone.
        QFile server(elsewhere);
        QVERIFY(server.open(QIODevice::WriteOnly));
        server.close();
        qputenv(PathUtil::ServerAppEnvironmentVariable, QFile::encodeName(elsewhere));
        QCOMPARE(PathUtil::korvelServerAppPathName(), elsewhere);
        QCOMPARE(PathUtil::korvelServerAppDirPath(), m_root.filePath("bin"));
        QVERIFY(QDir::setCurrent(m_root.path()));
        qputenv(PathUtil::ServerAppEnvironmentVariable, "bin/korvel_server_app"); // relative to the current folder
        QCOMPARE(PathUtil::korvelServerAppPathName(), elsewhere);
        qunsetenv(PathUtil::ServerAppEnvironmentVariable);
    }
};

// Supplies the QCoreApplication that owns the store; no display is needed.
QTEST_GUILESS_MAIN(tst_LaunchSettings)
#include "tst_launchsettings.moc"
