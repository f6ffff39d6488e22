/*
 * Drives the process-wide logger through Qt's own message functions and checks the results from
 * outside: emitted events, the tail kept in memory, files on disk and their modes. initTestCase()
 * redirects the folders and the time zone before the logger is first touched. Before each test
 * init() supplies an empty log folder and switches the outputs off. The logger, its tail and its
 * crash report folder live on between tests, so tests that depend on reports clear them first and
 * tail checks allow for earlier lines. Most tests change the settings, log through logRaw() and
 * then read back.
 */
#include <test_support/TestMain.h>

#include <application_logger/ApplicationLogger.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <sys/stat.h>

namespace
{
const char* const kFile = "/src/some/File.cpp";

// Builds the message context by hand, so a test can choose function, line and category freely. A
// null function also drops the file, which gives a message without source location. noquote()
// keeps Qt from quoting or escaping the text, so the logger receives it exactly as written.
void logRaw(QtMsgType type, const char* function, int line, const char* category, const QString& text)
{
    QMessageLogger logger(function ? kFile : nullptr, line, function, category);
    switch (type) {
    case QtDebugMsg: logger.debug().noquote() << text; break;
    case QtInfoMsg: logger.info().noquote() << text; break;
    case QtWarningMsg: logger.warning().noquote() << text; break;
    case QtCriticalMsg: logger.critical().noquote() << text; break;
    // Left out because Qt ends the process after a fatal message.
    case QtFatalMsg: break;
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the caller's comparison fails instead of the
    // helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int modeOf(const QString& path)
{
    struct stat status{};
    // The mask drops the file type bits. A missing file gives -1, which no real mode can equal.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A failed check in here returns from this helper only; the failure is recorded, but the calling
// test runs on.
void makeFile(const QString& path, const QByteArray& content, int mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // The mode is set afterwards because the process umask may narrow the one given at creation.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

QString changedLine(const QString& path, int from, int to)
{
    // The octal digits come without a leading zero, so the text supplies it: 0644 is shown as
    // "0644". Passing all three strings in one arg() call keeps a "%" in the path from being taken
    // for a place marker.
    return QStringLiteral("Mode 0%1 of \"%2\" let other users in; changed to 0%3")
        .arg(QString::number(from, 8), path, QString::number(to, 8));
}

bool isOwnerOnly(QFileDevice::Permissions permissions)
{
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masks instead of comparing for equality, because Qt also reports the current user's rights
    // in separate bits. The owner's execute right is not looked at.
    return (permissions & others) == 0 && permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Collects the events that the logger accepted while it lives.
class EventSpy
{
public:
    EventSpy()
    {
        // The lambda captures this and has no receiver object that would end the connection, so
        // the destructor has to drop it. Otherwise a later message would be appended to a
        // destroyed list.
        m_connection = QObject::connect(ApplicationLogger::instance(), &ApplicationLogger::logEvent,
                                        [this](const LogEvent& event) { events.append(event); });
    }
    ~EventSpy() { QObject::disconnect(m_connection); }
    QList<LogEvent> events;

private:
    QMetaObject::Connection m_connection;
};
}

class tst_ApplicationLogger : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Held by pointer so that init() can replace it; the replacement deletes the previous test's
    // folder with its files.
    std::unique_ptr<QTemporaryDir> m_logs;

    ApplicationLoggerSettings filesOnly(int count = 10, const QString& dir = {}) const
    {
        // The size 0 is clamped to the minimum of 1 MiB, which lets a test reach rotation with
        // about a thousand lines. Level Debug lets all five named levels through.
        return ApplicationLoggerSettings(false, true, LogLevel::Debug, 0, count, false, {},
                                         dir.isEmpty() ? m_logs->path() : dir);
    }
    ApplicationLoggerSettings quiet(bool filterEnabled = false, const QString& filters = {}) const
    {
        // Switches off console and file only: events are still emitted and the tail is still
        // filled. The empty folder selects the default one.
        return ApplicationLoggerSettings(false, false, LogLevel::Debug, 0, 10, filterEnabled, filters, {});
    }
    QStringList logFileNames() const
    {
        // Keeps the order of logFiles(); the rotation tests rely on the older file standing first.
        QStringList names;
        for (const QFileInfo& file : ApplicationLogger::instance()->logFiles())
            names << file.fileName();
        return names;
    }
    // Logs enough lines to pass the smallest file size limit once.
    void fillOneFile(const QString& tag)
    {
        // With time, level, name and line end a line takes about 1040 bytes. The limit of 1048576
        // is thus passed after about 1010 of the 1100 lines, and the remaining ones go to the
        // following file.
        const QString text = tag + QString(1000, u'x');
        for (int i = 0; i < 1100; ++i)
            logRaw(QtDebugMsg, "void Fill::line()", i, "default", text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Never the real home: folders come from the application-data location.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("HOME", m_home.path().toUtf8());
        // Five hours and 45 minutes ahead of UTC, so the local time of a line differs from UTC.
        qputenv("TZ", "XYZ-5:45");
        // localtime_r need not read TZ by itself; tzset makes the C library take over the new
        // value.
        tzset();
        // The name becomes a folder below the data location and a line of the crash report, so
        // several tests compare against it.
        QCoreApplication::setApplicationName(QStringLiteral("loggertest"));
        QCoreApplication::setApplicationVersion(QStringLiteral("9.1.2"));
        // Comes last, because the logger should find the redirected folders, the time zone and the
        // names in place when it starts.
        ApplicationLogger::instance();
    }

    void init()
    {
        // Qt replaces the X characters with random ones. The folder lies inside m_home, so it goes
        // with it at the latest.
        m_logs = std::make_unique<QTemporaryDir>(m_home.filePath(QStringLiteral("logs-XXXXXX")));
        // Gives each test the same starting settings, so its first filesOnly() is a real change
        // and logs the three opening lines.
        ApplicationLogger::instance()->setSettings(quiet());
    }

    void foldersLieUnderTheApplicationData()
    {
        const QString base = m_home.path() + QStringLiteral("/loggertest/");
        // This folder does not depend on the settings, unlike the log folder below.
        QCOMPARE(ApplicationLogger::instance()->crashReportsDir().absolutePath(), base + "crash_reports");
        ApplicationLogger::instance()->setSettings(quiet());
        QCOMPARE(ApplicationLogger::instance()->logsDir().absolutePath(), base + "logs");
        ApplicationLogger::instance()->setSettings(filesOnly());
        // A folder named in the settings is used as it stands, without a subfolder.
        QCOMPARE(ApplicationLogger::instance()->logsDir().absolutePath(), m_logs->path());
    }

    // The expected texts leave out the time, which lineForm() computes from the event.
    void lineForm_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The namespace does not show in the expected lines, because the short name keeps the last
        // two parts only.
        const QByteArray fooBar = "void a_impl::Foo::bar(int)";
        QTest::newRow("info") << int(QtInfoMsg) << fooBar << 57 << "hello" << "INFO Foo::bar:57 - hello";
        QTest::newRow("debug") << int(QtDebugMsg) << fooBar << 1 << "d" << "DEBUG Foo::bar:1 - d";
        QTest::newRow("warning") << int(QtWarningMsg) << fooBar << 2 << "w" << "WARNING Foo::bar:2 - w";
        QTest::newRow("critical") << int(QtCriticalMsg) << fooBar << 3 << "c" << "CRITICAL Foo::bar:3 - c";
        // The short name is empty, so the colon follows the space after the level directly.
        QTest::newRow("no location") << int(QtInfoMsg) << QByteArray() << 0 << "bare" << "INFO :0 - bare";
        // Return type, namespace, template arguments, parameters and the trailing const all
        // disappear from the name.
        QTest::newRow("template member") << int(QtInfoMsg) << QByteArray("QString ns::Box<int>::get(int) const")
                                         << 9 << "t" << "INFO Box::get:9 - t";
        // With a single name part there is nothing to shorten.
        QTest::newRow("free function") << int(QtInfoMsg) << QByteArray("int main(int, char**)") << 4 << "m"
                                       << "INFO main:4 - m";
        // The last marker has no partner: markers are removed one by one, not as pairs.
        QTest::newRow("pre markers removed") << int(QtInfoMsg) << fooBar << 5 << "[pre]a[/pre]b[pre]" << "INFO Foo::bar:5 - ab";
        QTest::newRow("utf-8") << int(QtInfoMsg) << fooBar << 6 << QString::fromUtf8("Grüße ✓") << QString::fromUtf8("INFO Foo::bar:6 - Grüße ✓");
        // The input holds real control characters, the expectation a backslash and a letter. CR LF
        // turns into two escapes, not one.
        QTest::newRow("raw line breaks escaped") << int(QtInfoMsg) << fooBar << 7 << "a\nb\r\nc\rd"
                                                 << "INFO Foo::bar:7 - a\\nb\\r\\nc\\rd";
        // The input already holds a backslash and an "n", as Qt's quoting leaves a line break, and
        // must come out the same.
        QTest::newRow("quoted line break stays escaped") << int(QtInfoMsg) << fooBar << 8 << "\"a\\nb\""
                                                         << "INFO Foo::bar:8 - \"a\\nb\"";
        // The doubled backslashes stay doubled, so "\\new" cannot be mistaken for an escaped line
        // break.
        QTest::newRow("escaped backslash kept") << int(QtInfoMsg) << fooBar << 9 << "\"C:\\\\new\\\\table\""
                                                << "INFO Foo::bar:9 - \"C:\\\\new\\\\table\"";
        // A single backslash is kept too, although here the line then looks the same as an escaped
        // break followed by "ew".
        QTest::newRow("raw backslash kept") << int(QtInfoMsg) << fooBar << 10 << "C:\\new\\table"
                                            << "INFO Foo::bar:10 - C:\\new\\table";
        QTest::newRow("escaped quote unescaped") << int(QtInfoMsg) << fooBar << 11 << "say \\\"hi\\\""
                                                 << "INFO Foo::bar:11 - say \"hi\"";
        // The literals are split because "b" and "c" are hex digits and would otherwise be read as
        // part of the \x escapes.
        QTest::newRow("other control characters") << int(QtInfoMsg) << fooBar << 12 << QString("a\x01" "b\x7f" "c")
                                                  << "INFO Foo::bar:12 - a\\u0001b\\u007fc";
        QTest::newRow("tab kept") << int(QtInfoMsg) << fooBar << 13 << "a\tb" << "INFO Foo::bar:13 - a\tb";
    }

    void lineForm()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, function);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Set before the spy exists, so the logger's own three messages are not among the
        // collected events.
        ApplicationLogger::instance()->setSettings(filesOnly());
        EventSpy spy;
        logRaw(QtMsgType(type), function.isEmpty() ? nullptr : function.constData(), line, "default", text);
        QCOMPARE(spy.events.size(), 1);
        const LogEvent event = spy.events.first();
        // 20700 seconds are 5 hours and 45 minutes, the offset chosen in initTestCase(). Starting
        // from the event's own time keeps the check independent of the clock.
        const QString localTime = QDateTime::fromMSecsSinceEpoch(event.timeUtcMillis(), QTimeZone(20700))
                                      .toString(QStringLiteral("hh:mm:ss:zzz"));
        const QByteArray expectedLine = (localTime + QLatin1Char(' ') + expected).toUtf8();
        QCOMPARE(event.logLine(), expectedLine);
        QCOMPARE(event.function(), QString::fromUtf8(function));
        QCOMPARE(event.category(), QStringLiteral("default"));

        // The file ends with exactly that line and CR LF, after the three lines of setSettings:
        // no source file, no category.
        const QStringList files = logFileNames();
        QCOMPARE(files.size(), 1);
        const QByteArray content = readAll(m_logs->filePath(files.first()));
        // Three opening lines and the tested one; a CR LF let through from the text would raise
        // the count.
        QCOMPARE(content.count("\r\n"), 4);
        // The line end in front proves that the expected text begins a line of its own.
        QVERIFY(content.endsWith("\r\n" + expectedLine + "\r\n"));
    }

    void outsideTextCannotForgeLines()
    {
        ApplicationLogger::instance()->setSettings(filesOnly());
        // The text after the break has the full form of a log line, with time, level and method
        // name.
        const QString evil = QStringLiteral("x\r\n12:00:00:000 CRITICAL Admin::login:1 - forged");
        // Logged in two ways: here Qt's quoting escapes the break, while in the next message it
        // reaches the logger raw.
        qInfo() << "quoted" << evil;
        qInfo().noquote() << "raw" << evil;
        const QByteArray content = readAll(m_logs->filePath(logFileNames().value(0)));
        QVERIFY(content.endsWith("\r\n"));
        // Dropping the final CR LF avoids an empty last part. Splitting at "\n" alone also counts
        // a line that a bare line feed would have started.
        const QList<QByteArray> lines = content.chopped(2).split('\n');
        // Three lines of setSettings, then one per message.
        QCOMPARE(lines.size(), 5);
        // The forged line carries CRITICAL, so it would fail this pattern if it stood at the start
        // of a line.
        static const QRegularExpression lineStart(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d INFO "));
        for (const QByteArray& line : lines)
            QVERIFY2(lineStart.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    }

    void levelAndFilters_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("filterEnabled");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<bool>("accepted");
        const QByteArray fooBar = "void a_impl::Foo::bar(int)";
        // One usable pattern, "Foo*", among a comment, surrounding blanks, two kinds of line end
        // and an empty last line.
        const QString fooStar = QStringLiteral("# XFoo::bar\r\n  Foo*  \n");
        // The message has level 4 and the limit is 3, so it is refused; in the next row 4 against
        // 4 passes.
        QTest::newRow("level above") << int(LogLevel::Info) << false << QString() << fooBar << false;
        QTest::newRow("level equal") << int(LogLevel::Debug) << false << QString() << fooBar << true;
        QTest::newRow("filter off ignores patterns") << int(LogLevel::Debug) << false << "Nothing" << fooBar << true;
        QTest::newRow("prefix star") << int(LogLevel::Debug) << true << fooStar << fooBar << true;
        // "XFoo::bar" does not begin with "Foo", and the comment line that names it must not act
        // as a pattern.
        QTest::newRow("not at start") << int(LogLevel::Debug) << true << fooStar << QByteArray("void XFoo::bar()") << false;
        // Skipping the comment leaves an enabled filter without patterns, which accepts nothing.
        QTest::newRow("comment ignored") << int(LogLevel::Debug) << true << "#XFoo*" << QByteArray("void XFoo::bar()") << false;
        QTest::newRow("leading star") << int(LogLevel::Debug) << true << "*bar" << fooBar << true;
        QTest::newRow("start is enough") << int(LogLevel::Debug) << true << "Foo" << fooBar << true;
        QTest::newRow("case-sensitive") << int(LogLevel::Debug) << true << "foo" << fooBar << false;
        // The set takes "F" and the question mark takes "a" of "bar".
        QTest::newRow("set and one character") << int(LogLevel::Debug) << true << "[EF]oo::b?r" << fooBar << true;
        // "F" is in the excluded set, so the first character already fails.
        QTest::newRow("negated set") << int(LogLevel::Debug) << true << "[!F]oo" << fooBar << false;
        QTest::newRow("range") << int(LogLevel::Debug) << true << "[A-G]oo" << fooBar << true;
        // Without a closing bracket the pattern asks for a text that starts with "[".
        QTest::newRow("unclosed bracket is literal") << int(LogLevel::Debug) << true << "[Foo" << fooBar << false;
        // The patterns see "Foo::bar", not the signature with its namespace.
        QTest::newRow("matches the short name only") << int(LogLevel::Debug) << true << "a_impl*" << fooBar << false;
        // The first pattern fails; one match in the list is enough.
        QTest::newRow("second pattern") << int(LogLevel::Debug) << true << "Bar\nFoo::b" << fooBar << true;
        QTest::newRow("blank lines only") << int(LogLevel::Debug) << true << " \n\r\n\t" << fooBar << false;
        // Without a location the short name is empty. A star matches that, while the name in the
        // next row does not.
        QTest::newRow("no location, star") << int(LogLevel::Debug) << true << "*" << QByteArray() << true;
        QTest::newRow("no location, name") << int(LogLevel::Debug) << true << "Foo" << QByteArray() << false;
    }

    void levelAndFilters()
    {
        QFETCH(int, level);
        QFETCH(bool, filterEnabled);
        QFETCH(QString, filters);
        QFETCH(QByteArray, function);
        QFETCH(bool, accepted);
        // With both outputs off, the emitted event is the sign of acceptance. The spy comes
        // afterwards, so messages about the change itself are not counted.
        ApplicationLogger::instance()->setSettings(
            ApplicationLoggerSettings(false, false, LogLevel(level), 0, 10, filterEnabled, filters, {}));
        EventSpy spy;
        logRaw(QtDebugMsg, function.isEmpty() ? nullptr : function.constData(), 1, "default", "x");
        QCOMPARE(spy.events.size(), accepted ? 1 : 0);
    }

    void settingsChangeIsLogged()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        // Created before the change, because here the logger's own messages are what is tested.
        EventSpy spy;
        logger->setSettings(filesOnly());
        QStringList texts;
        // Puts the level number in front of the text, so one comparison covers both; 3 is Info.
        for (const LogEvent& event : spy.events)
            texts << QString::number(event.level().value()) + QLatin1Char(' ') + event.text();
        QCOMPARE(texts, QStringList({
                            "3 Logs write to a log files are:  ENABLED",
                            "3 Current Logs directory:  \"" + m_logs->path() + "\"",
                            "3 Current Crash Reports directory:  \"" + logger->crashReportsDir().absolutePath() + "\"",
                        }));
        // Cuts off the 12 characters of "hh:mm:ss:zzz", which vary between runs.
        QCOMPARE(spy.events.first().logLine().mid(12), QByteArray(" INFO :0 - Logs write to a log files are:  ENABLED"));

        // Equal settings change nothing and say nothing.
        spy.events.clear();
        logger->setSettings(filesOnly());
        QVERIFY(spy.events.isEmpty());
        // Both sides store the clamped size, so a freshly built record equals the one handed in
        // before.
        QCOMPARE(logger->settings(), filesOnly());
    }

    void tailKeepsTheNewestWholeLines()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        // The settings are still those of init(), so this also shows that the tail fills without
        // any file output.
        EventSpy spy;
        for (const char* text : {"first", "second line", "third ✓"})
            logRaw(QtInfoMsg, "void Tail::add()", 1, "default", QString::fromUtf8(text));
        QList<QByteArray> lines;
        // The tail stores the line end with each line, so it counts towards the sizes below.
        for (const LogEvent& event : spy.events)
            lines << event.logLine() + "\r\n";
        // The limit counts UTF-8 bytes, not characters: the check mark in the third text takes
        // three.
        const int lastTwo = int(lines[1].size() + lines[2].size());
        QCOMPARE(logger->logTail(lastTwo), QString::fromUtf8(lines[1] + lines[2]));
        // One byte short of two lines: only the last one, never a piece of a line.
        QCOMPARE(logger->logTail(lastTwo - 1), QString::fromUtf8(lines[2]));
        // Not even the newest line fits, so the result is empty.
        QCOMPARE(logger->logTail(int(lines[2].size()) - 1), QString());
        // A negative limit asks for the whole tail. Lines of earlier tests may stand in front, so
        // only the end is compared.
        QVERIFY(logger->logTail(-1).endsWith(QString::fromUtf8(lines[0] + lines[1] + lines[2])));
        QVERIFY(logger->logTail(-1).toUtf8().size() <= 1024 * 1024);
    }

    void tailDropsWhatDoesNotFit()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        // The text alone fills the 1 MiB of the tail and the prefix takes it over the limit. The
        // line pushes out the older ones and is not kept itself.
        logRaw(QtInfoMsg, "void Tail::huge()", 1, "default", QString(1024 * 1024, u'h'));
        QCOMPARE(logger->logTail(-1), QString());
        EventSpy spy;
        logRaw(QtInfoMsg, "void Tail::small()", 1, "default", "after");
        // Exact equality is possible because the oversized line has emptied the tail.
        QCOMPARE(logger->logTail(-1), QString::fromUtf8(spy.events.first().logLine() + "\r\n"));
        // Many lines: the total stays bounded and the newest line is kept.
        for (int i = 0; i < 2000; ++i)
            logRaw(QtInfoMsg, "void Tail::many()", i, "default", QString(1000, u'm'));
        // The 2000 lines come to about twice the limit, so roughly half of them must have been
        // dropped.
        const QByteArray tail = logger->logTail(-1).toUtf8();
        QVERIFY(tail.size() <= 1024 * 1024);
        // Whole lines are dropped, so the unused room stays below one line, here at most 1038
        // bytes; 1100 leaves some margin.
        QVERIFY(tail.size() > 1024 * 1024 - 1100);
        QVERIFY(tail.endsWith(QString(1000, u'm').toUtf8() + "\r\n"));
    }

    void rotatesBySize()
    {
        ApplicationLogger::instance()->setSettings(filesOnly());
        fillOneFile(QStringLiteral("a"));
        // The fill has already started the second file with its last lines, so this message is
        // appended there.
        logRaw(QtInfoMsg, "void Fill::last()", 1, "default", "next file");
        const QStringList names = logFileNames();
        QCOMPARE(names.size(), 2);
        const QByteArray first = readAll(m_logs->filePath(names[0]));
        // The size is checked before each write, so the file passes the limit by at most one line.
        QVERIFY(first.size() > 1024 * 1024);
        QVERIFY(first.size() < 1024 * 1024 + 1100);
        // The line that passed the limit is complete in the first file, not split over the two.
        QVERIFY(first.endsWith(QString(1000, u'x').toUtf8() + "\r\n"));
        QVERIFY(readAll(m_logs->filePath(names[1])).endsWith(" - next file\r\n"));
        // Holds also when both files start in the same second, as the later one then gets a
        // number.
        QVERIFY(names[0] < names[1]);
    }

    void rotationCountsOnlyItsOwnFiles()
    {
        const QDir dir(m_logs->path());
        // The third name has the right stamp but continues after ".log", so a check of the start
        // alone would accept it.
        const QStringList foreign = {"notes.log", "server.log", "2001-01-01-00-00-00.log.txt"};
        for (const QString& name : foreign) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Dated before all other files, these would be the first to go if rotation counted
            // them.
            file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime);
        }
        // A file with a name of the logger's own form and an old date, which rotation is expected
        // to delete.
        QFile old(dir.filePath("2001-01-01-00-00-00.log"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime);
        old.close();

        ApplicationLogger::instance()->setSettings(filesOnly(2));
        // The three fills write about 3.4 million bytes, enough for four files under a limit of
        // two, so rotation has to delete more than once.
        for (const char* tag : {"a", "b", "c"})
            fillOneFile(QString::fromLatin1(tag));
        logRaw(QtInfoMsg, "void Fill::last()", 1, "default", "last");

        const QStringList names = logFileNames();
        QCOMPARE(names.size(), 2);
        QVERIFY(!names.contains("2001-01-01-00-00-00.log"));
        // The third file begins during "b" and ends during "c"; the fourth takes the rest of "c"
        // and the last message.
        QVERIFY(readAll(dir.filePath(names[0])).contains("c" + QByteArray(1000, 'x')));
        QVERIFY(readAll(dir.filePath(names[1])).endsWith(" - last\r\n"));
        for (const QString& name : foreign)
            QVERIFY2(dir.exists(name), qPrintable(name));
    }

    void countOfOneKeepsOnlyTheNewFile()
    {
        // The new file counts towards the limit, so with a limit of one the full file goes as soon
        // as its successor exists.
        ApplicationLogger::instance()->setSettings(filesOnly(1));
        fillOneFile(QStringLiteral("a"));
        logRaw(QtInfoMsg, "void Fill::last()", 1, "default", "alone");
        const QStringList names = logFileNames();
        QCOMPARE(names.size(), 1);
        QVERIFY(readAll(m_logs->filePath(names[0])).endsWith(" - alone\r\n"));
    }

    void fileOfATakenSecondSortsAfterIts_data()
    {
        QTest::addColumn<QString>("takenSuffix");
        QTest::addColumn<QString>("newSuffix");
        QTest::newRow("the second's first file exists") << QStringLiteral(".log") << QStringLiteral("_001.log");
        // Rotation took the second's first file and a later one remains: the gone file's name must
        // not come back, or the new file sorts before the older one and the next rotation takes it.
        QTest::newRow("only a later file of the second exists")
            << QStringLiteral("_001.log") << QStringLiteral("_002.log");
    }

    void fileOfATakenSecondSortsAfterIts()
    {
        QFETCH(QString, takenSuffix);
        QFETCH(QString, newSuffix);
        // Take names of the coming seconds, so the logger must start a file of a taken second.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList taken;
        // Five seconds leave time between reading the clock here and the logger creating its file.
        for (int s = 0; s < 5; ++s) {
            taken << now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + takenSuffix;
            QFile file(m_logs->filePath(taken.last()));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The opening lines make the logger start its file now, while the second is still one of
        // the taken ones.
        ApplicationLogger::instance()->setSettings(filesOnly());
        logRaw(QtInfoMsg, "void Same::second()", 1, "default", "kept");
        // Reads the folder directly; the check after it shows that the logger recognises the same
        // six names as its own.
        QStringList names = QDir(m_logs->path()).entryList({"*.log"}, QDir::Files, QDir::Name);
        QCOMPARE(names.size(), 6);
        QCOMPARE(logFileNames().size(), 6);
        for (const QString& name : taken)
            names.removeOne(name);
        // Removing the five prepared names leaves the file that the logger started.
        QCOMPARE(names.size(), 1);
        QVERIFY2(names[0].endsWith(newSuffix), qPrintable(names[0]));
        QVERIFY(readAll(m_logs->filePath(names[0])).endsWith(" - kept\r\n"));
        // Sorts after the file of its second and before the next second's.
        QStringList all = taken + names;
        all.sort();
        // Of the six sorted names, the new one must follow the taken file of its second. That one
        // has an index of 0 to 4, so the new file has 1 to 5.
        QVERIFY(all.indexOf(names[0]) >= 1 && all.indexOf(names[0]) <= 5);
        QVERIFY(isOwnerOnly(QFile::permissions(m_logs->filePath(names[0]))));
    }

    void changedFolderOrFileOutputStartsANewFile()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        logger->setSettings(filesOnly());
        logRaw(QtInfoMsg, "void Move::first()", 1, "default", "in a");
        QTemporaryDir other(m_home.filePath(QStringLiteral("other-XXXXXX")));
        // Same settings but for the folder: the logger has to leave the file in the first folder
        // and start one here.
        logger->setSettings(filesOnly(10, other.path()));
        logRaw(QtInfoMsg, "void Move::second()", 1, "default", "in b");
        const QStringList inOther = logFileNames();
        QCOMPARE(inOther.size(), 1);
        QVERIFY(readAll(other.filePath(inOther[0])).endsWith(" - in b\r\n"));
        QVERIFY(!readAll(other.filePath(inOther[0])).contains(" - in a"));

        // Turns off the file output while the folder stays, so the next message must not reach the
        // file already there.
        logger->setSettings(ApplicationLoggerSettings(false, false, LogLevel::Debug, 0, 10, false, {}, other.path()));
        logRaw(QtInfoMsg, "void Move::third()", 1, "default", "nowhere");
        logger->setSettings(filesOnly(10, other.path()));
        logRaw(QtInfoMsg, "void Move::fourth()", 1, "default", "again");
        const QStringList names = logFileNames();
        // Turning the output on again starts a second file; the earlier one is not continued.
        QCOMPARE(names.size(), 2);
        QVERIFY(readAll(other.filePath(names[1])).endsWith(" - again\r\n"));
        QVERIFY(!readAll(other.filePath(names[0])).contains("nowhere"));
    }

    void crashCategoryWritesAReport_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<bool>("report");
        QTest::newRow("critical crash") << int(QtCriticalMsg) << QByteArray("crash") << true;
        // The category must equal "crash" exactly: a longer word or another case writes no report,
        // nor does a lower severity.
        QTest::newRow("critical crashes") << int(QtCriticalMsg) << QByteArray("crashes") << false;
        QTest::newRow("critical Crash") << int(QtCriticalMsg) << QByteArray("Crash") << false;
        QTest::newRow("warning crash") << int(QtWarningMsg) << QByteArray("crash") << false;
        QTest::newRow("critical default") << int(QtCriticalMsg) << QByteArray("default") << false;
    }

    void crashCategoryWritesAReport()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(bool, report);
        ApplicationLogger* logger = ApplicationLogger::instance();
        // The report folder is shared by all tests, so reports of earlier rows must go before
        // counting.
        logger->removeAllCrashReports();
        // Rejected by level and filter, and no outputs: the report is written all the same.
        logger->setSettings(ApplicationLoggerSettings(false, false, LogLevel::Fatal, 0, 10, true, {}, {}));
        EventSpy spy;
        const QString text = QStringLiteral("Unable to continue:\n\n\"C:\\new\"\n\nThread: Main Thread");
        logRaw(QtMsgType(type), "void CoreCrashReporter::onCrashReport(const QString&)", 9, category.constData(), text);
        QVERIFY(spy.events.isEmpty());
        const QFileInfoList reports = logger->crashReportFiles();
        QCOMPARE(reports.size(), report ? 1 : 0);
        if (!report)
            return;
        // Day, month and year stand in the reverse order of a log file name.
        static const QRegularExpression name(QStringLiteral("\\Acrash-\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\d\\.log\\z"));
        QVERIFY2(name.match(reports[0].fileName()).hasMatch(), qPrintable(reports[0].fileName()));
        const QString content = QString::fromUtf8(readAll(reports[0].absoluteFilePath()));
        // The header uses CR LF and the crash text bare line feeds, so this split separates the
        // header lines and leaves the text whole.
        const QStringList head = content.split(QStringLiteral("\r\n"));
        QCOMPARE(head.value(0), QStringLiteral("Please, send this crash report to application manufacturer."));
        QCOMPARE(head.value(1), QString());
        QVERIFY(head.value(2).startsWith(QStringLiteral("Timestamp: ")));
        QCOMPARE(head.value(3), QStringLiteral("Application: loggertest"));
        QCOMPARE(head.value(4), QStringLiteral("Version: 9.1.2"));
        QCOMPARE(head.value(5), QStringLiteral("Platform: ") + QSysInfo::prettyProductName());
        // Unlike a log line, the report keeps the text's line breaks and backslash as they came.
        QVERIFY(content.endsWith(QStringLiteral("\r\n\r\n") + text));
        QVERIFY(isOwnerOnly(reports[0].permissions()));
    }

    void acceptedCrashMessageIsAlsoLogged()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        logger->removeAllCrashReports();
        logger->setSettings(filesOnly());
        EventSpy spy;
        logRaw(QtCriticalMsg, "void CoreCrashReporter::onCrashReport(const QString&)", 9, "crash", "boom\nline two");
        QCOMPARE(logger->crashReportFiles().size(), 1);
        QCOMPARE(spy.events.size(), 1);
        QCOMPARE(spy.events[0].category(), QStringLiteral("crash"));
        // The same message in the log file has its line break escaped, so it remains one line.
        QVERIFY(readAll(m_logs->filePath(logFileNames().value(0)))
                    .endsWith("CRITICAL CoreCrashReporter::onCrashReport:9 - boom\\nline two\r\n"));
        logger->removeAllCrashReports();
        QCOMPARE(logger->crashReportFiles().size(), 0);
    }

    void crashReportNeverReusesAFile()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        logger->removeAllCrashReports();
        // Asking for the folder also creates it, which the files written below need.
        const QDir reports = logger->crashReportsDir();
        // The names of this second and the next two are taken by files that must stay as they are.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList taken;
        // Covers the time that may pass until the report is written.
        for (int second = 0; second < 3; ++second) {
            taken << QStringLiteral("crash-") + now.addSecs(second).toString(QStringLiteral("dd-MM-yyyy-hh-mm-ss"))
                         + QStringLiteral(".log");
            makeFile(reports.filePath(taken.last()), "foreign", 0600);
        }
        logRaw(QtCriticalMsg, "void CoreCrashReporter::onCrashReport(const QString&)", 9, "crash", "boom");
        QStringList created;
        for (const QFileInfo& file : logger->crashReportFiles()) {
            if (taken.contains(file.fileName()))
                QCOMPARE(readAll(file.absoluteFilePath()), QByteArray("foreign"));
            else
                created << file.fileName();
        }
        QCOMPARE(created.size(), 1);
        // "crash-" and the 19 characters of the stamp make 25, so this rebuilds the unnumbered
        // name and confirms that it was one of the taken ones.
        QVERIFY2(created[0].endsWith(QStringLiteral("_001.log")) && taken.contains(created[0].left(25) + ".log"),
                 qPrintable(created[0]));
        QVERIFY(readAll(reports.filePath(created[0])).endsWith("\r\n\r\nboom"));
        QCOMPARE(modeOf(reports.filePath(created[0])), 0600);
        logger->removeAllCrashReports();
    }

    // An older version may have left the folders and files open to other users; the next
    // setSettings (the first runs at start) closes them, with a warning naming each.
    void settingsCloseFoldersAndOwnFilesToOthers()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        const QString logs = m_logs->path();
        const QString ownLog = logs + QStringLiteral("/2020-01-01-00-00-00.log");
        const QString foreignLog = logs + QStringLiteral("/notes.log");
        // Both files start open to others; their names are the difference that decides which one
        // may be changed.
        makeFile(ownLog, "old line\r\n", 0644);
        makeFile(foreignLog, "not ours\r\n", 0644);
        const QString reports = logger->crashReportsDir().absolutePath();
        const QString oldReport = reports + QStringLiteral("/crash-01-01-2020-00-00-00.log");
        makeFile(oldReport, "old report", 0644);
        QCOMPARE(chmod(QFile::encodeName(logs).constData(), 0755), 0);
        QCOMPARE(chmod(QFile::encodeName(reports).constData(), 0755), 0);

        // In place before the change, because the warnings are emitted from within setSettings().
        EventSpy spy;
        logger->setSettings(filesOnly());
        QStringList warnings;
        for (const LogEvent& event : std::as_const(spy.events)) {
            if (event.level() == LogLevel::Warning)
                warnings << event.text();
        }
        // A folder with another program's file in it is shared: it and that file keep their modes.
        QCOMPARE(warnings, QStringList({changedLine(ownLog, 0644, 0600), changedLine(reports, 0755, 0700),
                                        changedLine(oldReport, 0644, 0600)}));
        QCOMPARE(modeOf(logs), 0755);
        QCOMPARE(modeOf(ownLog), 0600);
        QCOMPARE(modeOf(foreignLog), 0644);
        QCOMPARE(modeOf(reports), 0700);
        QCOMPARE(modeOf(oldReport), 0600);
        logger->removeAllCrashReports();

        // The logger's own folder is closed.
        QVERIFY(QFile::remove(foreignLog));
        // Setting equal settings again would do nothing, so a different record has to come in
        // between to trigger another check.
        logger->setSettings(quiet());
        spy.events.clear();
        logger->setSettings(filesOnly());
        warnings.clear();
        for (const LogEvent& event : std::as_const(spy.events)) {
            if (event.level() == LogLevel::Warning)
                warnings << event.text();
        }
        // A single warning, as the log file and the report folder were already closed in the first
        // round.
        QCOMPARE(warnings, QStringList{changedLine(logs, 0755, 0700)});
        QCOMPARE(modeOf(logs), 0700);
    }

    void crashReportsNeverFallBackToTheCurrentFolder()
    {
        ApplicationLogger* logger = ApplicationLogger::instance();
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // Runs on an early return from a failed check too, so later tests do not inherit the
        // changed folders.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", dataHome);
            qunsetenv("XDG_STATE_HOME");
        });
        // A file stands where the application-data folder would be: the XDG state folder is used.
        const QString blocker = m_home.filePath(QStringLiteral("blocker"));
        // No folder can be created below a regular file, which makes the data location fail
        // reliably.
        makeFile(blocker, "x", 0600);
        qputenv("XDG_DATA_HOME", blocker.toUtf8());
        qputenv("XDG_STATE_HOME", m_home.filePath(QStringLiteral("state")).toUtf8());
        const QString state = m_home.filePath(QStringLiteral("state/loggertest/crash_reports"));
        // Works in the middle of the run because the folder is looked up again on this call.
        QCOMPARE(logger->crashReportsDir().absolutePath(), state);
        QCOMPARE(modeOf(state), 0700);
        // The parent that had to be created on the way is closed to others as well.
        QCOMPARE(modeOf(m_home.filePath(QStringLiteral("state"))), 0700);

        // Neither can be made: no folder at all rather than the current one.
        qputenv("XDG_STATE_HOME", (blocker + QStringLiteral("/state")).toUtf8());
        const QDir none = logger->crashReportsDir();
        // A default QDir stands for the current folder, so returning one on failure would put
        // reports there.
        QVERIFY(none.absolutePath() != QDir::currentPath());
        QVERIFY(!none.exists());
    }
};

// The moc output is included after this, because the class with Q_OBJECT is defined in a source
// file and not in a header.
KORVEL_TEST_CLASS(tst_ApplicationLogger)
#include "tst_applicationlogger.moc"
