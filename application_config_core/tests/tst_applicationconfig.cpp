/*
 * Tests the settings store from single text values up to the file on disk and the signals, inside
 * a temporary home folder. The slots run in declaration order and share one ApplicationConfig,
 * because a second one would end the process. From storeAndAnnounce on, tests build on what
 * earlier ones registered and stored, so their order matters. Start-ups that must fail run in a
 * child process of this same program, and main chooses that branch by the first argument.
 */
#include <application_config_core/ApplicationConfig.h>
#include <application_config_core/ConfigNode.h>
#include <application_config_core/ConfigSections.h>
#include <qtaux_core/xml_util/XmlContent.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{
// The critical lines logged while it lives, with whether each carried a source location
// (forwarded, so ignoreMessage still applies).
class CriticalLines
{
public:
    // s_current is set before the handler is installed, since handle dereferences it. One object
    // at a time: the destructor resets the pointer to null rather than to an outer object.
    CriticalLines() { s_current = this, m_previous = qInstallMessageHandler(&handle); }
    ~CriticalLines() { qInstallMessageHandler(m_previous), s_current = nullptr; }
    QStringList texts;
    int withLocation = 0;

private:
    // Static because Qt takes a plain function pointer; the object is reached through s_current.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtCriticalMsg) {
            s_current->texts.append(text);
            // The file pointer is null when the message was logged without a source location.
            s_current->withLocation += context.file ? 1 : 0;
        }
        s_current->m_previous(type, context, text);
    }
    static inline CriticalLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// A section with every value kind, one of them in a child node.
class TestConfig : public ConfigSection
{
public:
    // Reading an empty node sets every member to its getter's default, so none is left
    // uninitialised.
    TestConfig() : ConfigSection("test") { fromConfigNode(ConfigNode()); }

    ConfigNode toConfigNode() const override
    {
        ConfigNode node;
        node.setBool("m_flag", m_flag);
        node.setUInt16("m_port", m_port);
        node.setString("m_text", m_text);
        // The slash puts this value into a child node "sub", which setString creates.
        node.setString("sub/m_nested", m_nested);
        return node;
    }
    void fromConfigNode(const ConfigNode& node) override
    {
        // The defaults true, 7777 and "default" differ from what a zeroed object would hold, so a
        // test can tell that they were applied.
        m_flag = node.getBool("m_flag", true);
        m_port = node.getUInt16("m_port", 7777);
        m_text = node.getString("m_text", "default");
        m_nested = node.getString("sub/m_nested", "");
    }
    QString configSectionClassName() const override { return "TestConfig"; }
    std::unique_ptr<ConfigSection> clone() const override { return std::make_unique<TestConfig>(*this); }
    // ConfigSections::update calls this only after the class names have matched, which is what
    // makes the cast valid. The storage name is copied too.
    void assign(const ConfigSection& other) override { *this = static_cast<const TestConfig&>(other); }
    bool isEqual(const ConfigSection& other) const override
    {
        const auto& that = static_cast<const TestConfig&>(other);
        return m_flag == that.m_flag && m_port == that.m_port && m_text == that.m_text && m_nested == that.m_nested;
    }

    bool m_flag;
    quint16 m_port;
    QString m_text;
    QString m_nested;
};

class OtherConfig : public ConfigSection
{
public:
    OtherConfig() : ConfigSection("other") { fromConfigNode(ConfigNode()); }

    ConfigNode toConfigNode() const override
    {
        ConfigNode node;
        node.setBool("m_startAtSystemStartup", m_startAtSystemStartup);
        return node;
    }
    void fromConfigNode(const ConfigNode& node) override
    {
        m_startAtSystemStartup = node.getBool("m_startAtSystemStartup", false);
    }
    QString configSectionClassName() const override { return "OtherConfig"; }
    std::unique_ptr<ConfigSection> clone() const override { return std::make_unique<OtherConfig>(*this); }
    void assign(const ConfigSection& other) override { *this = static_cast<const OtherConfig&>(other); }
    bool isEqual(const ConfigSection& other) const override
    {
        return m_startAtSystemStartup == static_cast<const OtherConfig&>(other).m_startAtSystemStartup;
    }

    bool m_startAtSystemStartup;
};

// Inherits everything but the class name, so a lookup by class name misses it even while
// OtherConfig is registered.
class Unregistered : public OtherConfig
{
public:
    QString configSectionClassName() const override { return "Unregistered"; }
};

std::unique_ptr<TestConfig> testConfig(const QString& text)
{
    auto config = std::make_unique<TestConfig>();
    config->m_text = text;
    return config;
}

// The collection must hold a TestConfig: the result of findByClassName is dereferenced without a
// null check.
const TestConfig& testSectionOf(const ConfigSections& sections)
{
    return static_cast<const TestConfig&>(*sections.findByClassName("TestConfig"));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
}

// "--fatal-child <case>" runs one broken start-up in a child process of this same program.
namespace
{
const char* const FatalChildOption = "--fatal-child";

// Returns 0 only if no start-up check fired, which the parent then sees as a wrong exit code.
int runFatalChild(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The case name is the data tag of the parent's row; main has already checked that argv[2]
    // exists.
    const QByteArray broken = argv[2];
    QCoreApplication::setOrganizationName(broken == "no organisation" ? "" : "KorvelTest");
    QCoreApplication::setApplicationName("Config Fatal Test");
    // With an empty organisation name this first construction already ends the process; in the
    // other case it succeeds and the next line has to fail.
    new ApplicationConfig(&application);
    new ApplicationConfig(&application);
    return 0;
}
}

class tst_ApplicationConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Owned by the application object, its parent, so the test does not delete it.
    ApplicationConfig* m_config = nullptr;
    QString m_fileName;

    const TestConfig& current() const { return testSectionOf(m_config->commonConfigSections()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Both variables must be set before the first QSettings is made, because Qt derives the
        // per-user path from them.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        QCoreApplication::setOrganizationName("KorvelTest");
        QCoreApplication::setApplicationName("Config Test");
        m_fileName = m_home.filePath("config/KorvelTest/Config Test.conf");
        // Stops the run here if the store would land outside the temporary folder, before a test
        // can write to it.
        QCOMPARE(QSettings().fileName(), m_fileName);
        // Made after both names are set, as its constructor requires.
        m_config = new ApplicationConfig(QCoreApplication::instance());
        QCOMPARE(ApplicationConfig::instance(), m_config);
    }

    void brokenStartUpEndsWithExitCode1_data()
    {
        QTest::addColumn<QString>("message");
        // The tag has two uses: it names the row and is passed to the child as the case to run.
        QTest::newRow("second instance") << "Only one instance of ApplicationConfig is allowed.";
        QTest::newRow("no organisation") << "QCoreApplication::organizationName() is required.";
        // No row for a missing application name: with an application object Qt falls back to
        // the executable's name.
    }
    void brokenStartUpEndsWithExitCode1()
    {
        QFETCH(QString, message);
        QProcess child;
        // Starts this test's own executable again, with the two arguments that main looks for.
        child.start(QCoreApplication::applicationFilePath(), {FatalChildOption, QTest::currentDataTag()});
        QVERIFY(child.waitForFinished(30000));
        // An abort would show up as a crash exit, so this check tells the orderly exit from one.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(child.readAllStandardError().contains(message.toUtf8()), qPrintable(message));
    }

    void codecs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored"); // null: missing
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("message");
        // The double spaces are real: literals such as "as " end in a blank, and QDebug adds its
        // own between items.
        const auto portMessage = [](const QString& text, const QString& path) {
            return QString("Cannot parse string \"%1\" as  quint16  (found by name \"%2\" ); Default value will be "
                           "returned: 7777 .")
                .arg(text, path);
        };
        // The bool rows are read with the default true, so 0 can come only from the text having
        // been understood.
        QTest::newRow("bool false between blanks") << "bool" << "m_flag" << " false " << 0 << QString();
        QTest::newRow("bool True") << "bool" << "m_flag" << "True" << 1 << QString();
        // The stored text is lower-case, but the message shows "YES" because getBool upper-cases
        // before it logs.
        QTest::newRow("bool yes") << "bool" << "m_flag" << "yes" << 1
                                  << "Invalid strValue: \"YES\" ; TRUE or FALSE expected.";
        // An empty string is stored and counts as unreadable, with a message; the null string of
        // the next row is not stored at all and gives the default silently.
        QTest::newRow("bool empty") << "bool" << "m_flag" << "" << 1 << "Invalid strValue: \"\" ; TRUE or FALSE expected.";
        QTest::newRow("bool missing") << "bool" << "m_flag" << QString() << 1 << QString();
        QTest::newRow("port between blanks") << "port" << "m_listenPort" << " 8080 " << 8080 << QString();
        QTest::newRow("port 0") << "port" << "m_listenPort" << "0" << 0 << QString();
        // The top of the 16-bit range; 70000 in the next row parses as a number but exceeds it.
        QTest::newRow("port 65535") << "port" << "m_listenPort" << "65535" << 65535 << QString();
        QTest::newRow("port 70000") << "port" << "m_listenPort" << "70000" << 7777 << portMessage("70000", "m_listenPort");
        QTest::newRow("port -1") << "port" << "m_listenPort" << "-1" << 7777 << portMessage("-1", "m_listenPort");
        QTest::newRow("port empty") << "port" << "m_listenPort" << "" << 7777 << portMessage("", "m_listenPort");
        // toUInt alone would accept the sign and give 80; getUInt16 rejects it.
        QTest::newRow("port +80") << "port" << "m_listenPort" << "+80" << 7777 << portMessage("+80", "m_listenPort");
        // The base is fixed at 10, so the hexadecimal prefix is an error rather than 80.
        QTest::newRow("port hex") << "port" << "m_listenPort" << "0x50" << 7777 << portMessage("0x50", "m_listenPort");
        // The message carries the trimmed text but the full path, as getUInt16 logs and not the
        // child node that held the value.
        QTest::newRow("port nested") << "port" << "a/b/m_port" << " 8o " << 7777 << portMessage("8o", "a/b/m_port");
        QTest::newRow("port missing") << "port" << "m_listenPort" << QString() << 7777 << QString();
    }
    void codecs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(QString, message);
        ConfigNode node;
        // Keeps the node from being empty, so the rows for missing values test a lookup that has
        // an entry to pass over.
        node.setString("unrelated", "x");
        if (!stored.isNull())
            node.setString(path, stored);
        // Announced before the call, since QTest matches messages as they arrive and fails the
        // test if an expected one does not come.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        // Created last, so its handler sits in front of QTest's and passes the lines on to it.
        CriticalLines log;
        const int value = kind == "bool" ? int(node.getBool(path, true)) : int(node.getUInt16(path, 7777));
        QCOMPARE(value, expected);
        // Exactly one line for unreadable text and none otherwise; ignoreMessage alone would not
        // notice a second, different line.
        QCOMPARE(log.texts.size(), message.isEmpty() ? 0 : 1);
        // The getters log through a QMessageLogger built without a file or line.
        QCOMPARE(log.withLocation, 0);
    }

    void writtenForms()
    {
        ConfigNode node;
        node.setBool("t", true);
        node.setBool("f", false);
        node.setUInt16("p", 80);
        node.setString("s", " as is ");
        // getString returns the stored text unchanged, so these checks see what would be written
        // to the file.
        QCOMPARE(node.getString("t", ""), QString("TRUE"));
        QCOMPARE(node.getString("f", ""), QString("FALSE"));
        QCOMPARE(node.getString("p", ""), QString("80"));
        QCOMPARE(node.getString("s", ""), QString(" as is "));
    }

    void paths()
    {
        ConfigNode node;
        node.setString("a/b/c", "1");
        node.setString("top", "2");
        node.setString("a/d", "3");
        // The tree is now: the root holds the value "top" and the child "a"; "a" holds the value
        // "d" and the child "b"; "b" holds "c" with the text 4.
        node.setString("a/b/c", "4"); // replaced in place
        QString value;
        QVERIFY(node.find("a/b/c", &value));
        QCOMPARE(value, QString("4"));
        QVERIFY(!node.find("a/b", &value)); // a child, not a value
        // Reading a path whose first child is missing fails and creates nothing, which the child
        // count of 1 below confirms.
        QVERIFY(!node.find("x/c", &value));
        // The lookup does not search deeper levels: "c" exists only under "a/b".
        QVERIFY(!node.find("c", &value));
        QCOMPARE(node.childCount(), 1);
        QCOMPARE(node.childNameAt(0), QString("a"));
        const ConfigNode* a = node.findChild("a");
        QVERIFY(a);
        // One value, not two: "c" belongs to "b", one level further down.
        QCOMPARE(a->values().size(), 1);
        QCOMPARE(a->values().entryAt(0), qMakePair(QString("d"), QString("3")));
        QVERIFY(a->findChild("b"));
        QVERIFY(!node.findChild("b"));
    }

    void duplicateClassKeepsTheFirst()
    {
        std::vector<std::unique_ptr<ConfigSection>> list;
        list.push_back(testConfig("first"));
        list.push_back(std::make_unique<OtherConfig>());
        // The same class as the first entry, with another class between them, so that the two are
        // not neighbours.
        list.push_back(testConfig("second"));
#ifdef QT_NO_DEBUG
        // Three sections go in and two remain: the map keeps OtherConfig and the first TestConfig,
        // and "O" sorts before "T".
        const ConfigSections sections(std::move(list));
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.sections().at(0)->configSectionClassName(), QString("OtherConfig")); // class-name order
        QCOMPARE(testSectionOf(sections).m_text, QString("first"));
#else
        QSKIP("builds with assertions stop on a duplicate");
#endif
    }

    void mergedKeepsTheFirstOfEachClass()
    {
        const ConfigSections first = ConfigSections::of(testConfig("first"));
        auto other = std::make_unique<OtherConfig>();
        // True differs from the default, so finding it in the result shows that the section was
        // cloned with its values rather than made anew.
        other->m_startAtSystemStartup = true;
        const ConfigSections second = ConfigSections::of(testConfig("second"), std::move(other));
        const ConfigSections merged = ConfigSections::merged(first, second);
        QCOMPARE(merged.size(), 2);
        QCOMPARE(testSectionOf(merged).m_text, QString("first"));
        QVERIFY(static_cast<const OtherConfig*>(merged.findByClassName("OtherConfig"))->m_startAtSystemStartup);
        QVERIFY(merged == ConfigSections::merged(first, second));
        // Both hold the same two classes, but the TestConfig text is "first" in one and "second"
        // in the other.
        QVERIFY(!(merged == second));
        // Here the sizes already differ, 2 against 1.
        QVERIFY(!(merged == first));
    }

    void storeAndAnnounce()
    {
        // Stored by hand: a padded port, a nested key and a key the section does not read.
        {
            // The inner block ends this object's life, and its destructor writes the keys to the
            // file before the sections are registered.
            QSettings settings;
            settings.setValue("common_configs/test/m_port", " 8080 ");
            settings.setValue("common_configs/test/sub/m_nested", "deep");
            settings.setValue("common_configs/test/m_foreign", "gone after a save");
        }
        m_config->registerCommonConfigSections(ConfigSections::of(std::make_unique<TestConfig>()));
        // The blanks around 8080 are trimmed by getUInt16; m_text and m_flag were not stored and
        // take their defaults.
        QCOMPARE(current().m_port, quint16(8080));
        QCOMPARE(current().m_nested, QString("deep"));
        QCOMPARE(current().m_text, QString("default"));
        QVERIFY(current().m_flag);

        QSignalSpy spy(m_config, &ApplicationConfig::configUpdated);
        // The file still holds the padded port and the foreign key. Any save would rewrite the
        // port as "8080" and drop that key, so equal bytes below show that none took place.
        const QByteArray before = contentOf(m_fileName);
        m_config->setCommonConfigSections(ConfigSections(m_config->commonConfigSections()));
        m_config->updateCommonConfigSection(TestConfig(current()));
        // An announcement would come from a zero-length timer, so the event loop must turn before
        // its absence means anything.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(contentOf(m_fileName), before);

        // Under this umask a file created in the ordinary way would be readable by others, so the
        // permission check below tests the store's own mode setting.
        const mode_t previousMask = umask(022);
        TestConfig first = current();
        first.m_text = "first change";
        m_config->updateCommonConfigSection(first);
        TestConfig second = current();
        second.m_text = "second change";
        // A slash inside a value is plain text; only slashes in a path make child nodes.
        second.m_nested = "a/b";
        m_config->updateCommonConfigSection(second);
        umask(previousMask);
        QCOMPARE(spy.count(), 0); // never inside the call that made the change
        // Two changes give two events, although both were made before the event loop ran; they are
        // not combined.
        QTRY_COMPARE(spy.count(), 2);
        const auto first_event = spy.at(0).at(0).value<ConfigUpdatedEvent>();
        const auto second_event = spy.at(1).at(0).value<ConfigUpdatedEvent>();
        QCOMPARE(testSectionOf(first_event.oldConfigSections()).m_text, QString("default"));
        QCOMPARE(testSectionOf(second_event.oldConfigSections()).m_text, QString("first change"));
        // Both events show the second text because newConfigSections reads the live store, while
        // each event's old sections are its own copy.
        QCOMPARE(testSectionOf(first_event.newConfigSections()).m_text, QString("second change"));
        QCOMPARE(testSectionOf(second_event.newConfigSections()).m_text, QString("second change"));

        // Qt reports the current user's rights next to the owner's, so both pairs are expected for
        // mode 0600.
        QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(QFile::permissions(m_fileName), ownerOnly);
        QSettings settings;
        // The foreign key is gone because saving removes the whole group before writing the
        // section's own four values.
        QCOMPARE(settings.allKeys(), QStringList({"common_configs/test/m_flag", "common_configs/test/m_port",
                                                  "common_configs/test/m_text", "common_configs/test/sub/m_nested"}));
        // The port went through a number and back, which dropped the blanks.
        QCOMPARE(settings.value("common_configs/test/m_port").toString(), QString("8080"));
        QCOMPARE(settings.value("common_configs/test/sub/m_nested").toString(), QString("a/b"));
        QCOMPARE(settings.value("common_configs/test/m_flag").toString(), QString("TRUE"));
    }

    void registeringAgainReloadsAndAddsNoSecondSection()
    {
        QSignalSpy spy(m_config, &ApplicationConfig::configUpdated);
        TestConfig changed = current();
        changed.m_text = "changed before registering";
        // Saves at once but only schedules the signal, so registration below happens between the
        // change and its announcement.
        m_config->updateCommonConfigSection(changed);
        {
            QSettings settings;
            // Writes past the ApplicationConfig object, whose held section still has the previous
            // text until the next load.
            settings.setValue("common_configs/test/m_text", "edited outside");
        }
        // The held TestConfig wins over the one with "ignored", and the load that follows replaces
        // its text with the stored one.
        m_config->registerCommonConfigSections(
            ConfigSections::of(testConfig("ignored"), std::make_unique<OtherConfig>()));
        QCOMPARE(m_config->commonConfigSections().size(), 2);
        QCOMPARE(current().m_text, QString("edited outside"));

        // The change's event names the class registered after it, with its current values.
        QTRY_COMPARE(spy.count(), 1);
        const auto event = spy.at(0).at(0).value<ConfigUpdatedEvent>();
        // Two sections although only TestConfig was registered at the time of the change: the
        // emitter adds OtherConfig from the current ones.
        QCOMPARE(event.oldConfigSections().size(), 2);
        // The text from before the change, left by storeAndAnnounce; neither the new text nor the
        // outside edit replaces it.
        QCOMPARE(testSectionOf(event.oldConfigSections()).m_text, QString("second change"));
        QVERIFY(event.oldConfigSections().findByClassName("OtherConfig"));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1); // registering announced nothing
    }

    void unregisteredClassChangesNothing()
    {
        QSignalSpy spy(m_config, &ApplicationConfig::configUpdated);
        const QByteArray before = contentOf(m_fileName);
        // The inner quotes belong to the expected text, as QDebug puts a QString in quotes.
        QTest::ignoreMessage(QtCriticalMsg, "\"ConfigSection type is not registered: Unregistered. Use "
                                            "ApplicationConfig::register* methods to register this ConfigSection type.\"");
        // The update logs and changes nothing, so the store finds equal sections and returns
        // before saving.
        m_config->updateCommonConfigSection(Unregistered());
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(contentOf(m_fileName), before);
    }

    void xmlDump()
    {
        QVERIFY(m_config->activeProfiles().isEmpty());
        // The name "p" does not appear in the expected XML, as Profile::toXml leaves it out.
        const Profile active("p", ConfigSections::of(std::make_unique<OtherConfig>()), true);
        XmlContent xml;
        active.toXml(&xml);
        QCOMPARE(xml.content(), QString("<profile>\r\n\t<config-sections>\r\n\t\t<subsystem-config>\r\n"
                                        "\t\t\t<m_startAtSystemStartup>FALSE</m_startAtSystemStartup>\r\n"
                                        "\t\t</subsystem-config>\r\n\t</config-sections>\r\n</profile>\r\n"));
        XmlContent nested;
        ConfigSections::of(testConfig("x")).toXml(&nested);
        // The order follows toConfigNode: flag, port and text as values, then the child "sub". An
        // empty value still gets its pair of tags.
        QCOMPARE(nested.content(), QString("<config-sections>\r\n\t<subsystem-config>\r\n\t\t<m_flag>TRUE</m_flag>\r\n"
                                           "\t\t<m_port>7777</m_port>\r\n\t\t<m_text>x</m_text>\r\n\t\t<sub>\r\n"
                                           "\t\t\t<m_nested></m_nested>\r\n\t\t</sub>\r\n\t</subsystem-config>\r\n"
                                           "</config-sections>\r\n"));
    }
};

int main(int argc, char** argv)
{
    // Decided before anything else, because runFatalChild makes its own QCoreApplication and a
    // process can have one at a time, and because QTest would try to read the option itself.
    if (argc >= 3 && qstrcmp(argv[1], FatalChildOption) == 0)
        return runFatalChild(argc, argv);
    QCoreApplication application(argc, argv);
    tst_ApplicationConfig test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_applicationconfig.moc"
