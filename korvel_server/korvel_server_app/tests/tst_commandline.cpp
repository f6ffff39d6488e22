/*
 * Starts the server program with one command line after another and compares its output and exit
 * code with fixed expectations. Qt Test first calls a _data function to fill a table, then the
 * function of the same name once per row, so the columns of the one must match the QFETCH lines of
 * the other. The first pair covers command lines that must end with a message; the rest covers the
 * help text, in plain and in cloud mode. The runs share one temporary folder, in which no storage
 * folder may appear.
 */
#include <test_support/TestMain.h>

#include "ServerProcess.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
const QString kListen = QStringLiteral("--listen");
// Passes the HOST:PORT check, so a row that uses it reaches the later check it is about. Port 0 is
// the usual way to ask the system for a free port.
const QString kGoodListen = QStringLiteral("127.0.0.1:0");

// The quotes are part of the match: with one at both ends, a longer message that merely contains
// this text does not pass.
QString quoted(const char* message)
{
    return QLatin1Char('"') + QString::fromUtf8(message) + QLatin1Char('"');
}
}

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row; when it fails, Qt Test skips the test function for that row.
    void init() { QVERIFY(m_home.isValid()); }

    // Each command line ends before the storage folder is touched, with its text and exit code.
    void endsAtOnceWithItsMessage_data()
    {
        // The types and order here must be those of the values streamed in the row lambda below.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("standardInput");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");

        // The same path is looked up after each run, so the two must change together. It is handed
        // to the server in the "listen missing" row, where a folder made before the listen check
        // would be noticed.
        const QString storage = m_home.filePath(QStringLiteral("storage"));
        const QString help = QStringLiteral("Example (in minimal configuration):");
        // Standard input comes last here, though it is the second column, so that it can default
        // to empty; only one row sets it.
        auto row = [](const char* name, const QStringList& arguments, int exitCode, const QString& text,
                      const QByteArray& standardInput = {}) {
            QTest::newRow(name) << arguments << standardInput << exitCode << text;
        };

        // Help that was not asked for ends with 1, help that was asked for with 0. A lone --cloud
        // counts as giving no option.
        row("no option: help", {}, 1, help);
        row("only --cloud: help", {QStringLiteral("--cloud")}, 1, help);
        row("--help", {QStringLiteral("--help")}, 0, help);
        row("-h", {QStringLiteral("-h")}, 0, help);
        row("-?", {QStringLiteral("-?")}, 0, help);
        row("--help-all", {QStringLiteral("--help-all")}, 0, QStringLiteral("--qmljsdebugger"));
        // The full version number is matched, so this row and the next must follow a change of
        // version.
        row("-v", {QStringLiteral("-v")}, 0, QStringLiteral("Korvel Server 2.5.2.25081015"));
        row("--version", {QStringLiteral("--version")}, 0, QStringLiteral("Korvel Server 2.5.2.25081015"));
        // Errors of the parsing itself carry the program's name and no quotes, unlike the failed
        // checks further down.
        row("unknown option", {QStringLiteral("--frobnicate")}, 1,
            QStringLiteral("Korvel Server: Unknown option 'frobnicate'.\nTry '--help' for the list of options.\n"));
        row("missing value", {kListen}, 1, QStringLiteral("Korvel Server: Missing value after '--listen'."));
        // The value is well formed, so the refusal can only come from the option being unknown
        // outside cloud mode.
        row("control server without cloud", {kListen, kGoodListen, QStringLiteral("--control-server"),
            QStringLiteral("127.0.0.1:1")}, 1, QStringLiteral("Korvel Server: Unknown option 'control-server'."));

        row("listen missing", {QStringLiteral("--storage-dir"), storage}, 1,
            quoted("The '--listen' option is required."));
        // An empty value is reported like an absent option, not as a bad format.
        row("listen empty", {kListen, QString()}, 1, quoted("The '--listen' option is required."));
        const QString badListen = quoted("Invalid '--listen' option. HOST:PORT format is expected.");
        row("listen without colon", {kListen, QStringLiteral("127.0.0.1")}, 1, badListen);
        row("listen without host", {kListen, QStringLiteral(":7777")}, 1, badListen);
        // 65535 is the largest port, so 65536 is the first value to be refused.
        row("listen port above 65535", {kListen, QStringLiteral("127.0.0.1:65536")}, 1, badListen);
        // The number must be refused as a whole, not read as 77 up to the letter.
        row("listen port not a number", {kListen, QStringLiteral("127.0.0.1:77a")}, 1, badListen);

        const QString storageRequired = quoted("The '--storage-dir' option is required.");
        row("storage dir empty", {kListen, kGoodListen, QStringLiteral("--storage-dir"), QString()}, 1,
            storageRequired);
        // Both show that the listen value was taken before the storage check.
        row("single-dash long option", {QStringLiteral("-listen"), kGoodListen, QStringLiteral("-storage-dir"),
            QString()}, 1, storageRequired);
        // Nothing after the equals sign is an empty value, not a missing one, so this reaches the
        // storage check instead of failing in the parser.
        row("option=value form", {QStringLiteral("--listen=127.0.0.1:0"), QStringLiteral("--storage-dir=")}, 1,
            storageRequired);

        // Neither a user name nor a password is given, which shows that the conflict is reported
        // ahead of both.
        row("create-admin with change-password", {kListen, kGoodListen, QStringLiteral("--create-admin"),
            QStringLiteral("--change-password")}, 1,
            quoted("The options '--create-admin' and '--change-password' can't be used simultaneously."));
        row("create-admin without username", {kListen, kGoodListen, QStringLiteral("--create-admin"),
            QStringLiteral("--password"), QStringLiteral("x")}, 1,
            quoted("The '--username' option is required to create new user with admin rights."));
        row("create-admin with empty password", {kListen, kGoodListen, QStringLiteral("--create-admin"),
            QStringLiteral("--username"), QStringLiteral("root"), QStringLiteral("--password"), QString()}, 1,
            quoted("The '--password' option is required to create new user with admin rights."));
        // With no --password and nothing on standard input, the run must end with the error rather
        // than wait for a password.
        row("create-admin, no password and empty input", {kListen, kGoodListen, QStringLiteral("--create-admin"),
            QStringLiteral("--username"), QStringLiteral("root")}, 1,
            quoted("The '--password' option is required to create new user with admin rights."));
        row("change-password without username", {kListen, kGoodListen, QStringLiteral("--change-password")}, 1,
            quoted("The '--username' option is required to change user password."));
        // A line that holds only its line break counts as no password.
        row("change-password, empty line as input", {kListen, kGoodListen, QStringLiteral("--change-password"),
            QStringLiteral("--username"), QStringLiteral("root")}, 1,
            quoted("The '--password' option is required to update user password."), QByteArray("\n"));

        const QStringList cloud = {QStringLiteral("--cloud"), kListen, kGoodListen};
        row("cloud without control server", cloud, 1, quoted("The '--control-server' option is required."));
        row("cloud with bad control server", cloud + QStringList{QStringLiteral("--control-server"),
            QStringLiteral("nowhere")}, 1,
            quoted("Invalid '--control-server' option. HOST:PORT format is expected."));
        // The mode must be recognised wherever --cloud stands; the list above has it in front.
        row("cloud anywhere on the line", {kListen, kGoodListen, QStringLiteral("--cloud")}, 1,
            quoted("The '--control-server' option is required."));
        // The control server is valid here, since otherwise its own message would come first.
        row("cloud with bad idle timeout", cloud + QStringList{QStringLiteral("--control-server"),
            QStringLiteral("127.0.0.1:1"), QStringLiteral("--idle-timeout-in-sec"), QStringLiteral("ten")}, 1,
            quoted("The '--idle-timeout-in-sec' option is invalid."));

        row("web-api timeout with letters", {kListen, kGoodListen, QStringLiteral("--web-api-session-timeout"),
            QStringLiteral("10s")}, 1, quoted("The '--web-api-session-timeout' option is invalid."));
        // 2147483648 is 2^31, one more than the largest signed 32-bit number.
        row("web-api timeout beyond 32 bits", {kListen, kGoodListen, QStringLiteral("--web-api-session-timeout"),
            QStringLiteral("2147483648")}, 1, quoted("The '--web-api-session-timeout' option is invalid."));
        row("mobile timeout not a number", {kListen, kGoodListen, QStringLiteral("--mobile-session-timeout"),
            QStringLiteral("week")}, 1, quoted("The '--mobile-session-timeout' option is invalid."));
        // The first failed check is the one reported.
        row("listen checked before storage dir", {QStringLiteral("--storage-dir"), QString(),
            QStringLiteral("--create-admin"), QStringLiteral("--change-password")}, 1,
            quoted("The '--listen' option is required."));
    }

    void endsAtOnceWithItsMessage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, standardInput);
        QFETCH(int, exitCode);
        QFETCH(QString, text);

        const std::unique_ptr<ServerProcess> server(ServerProcess::run(m_home.path(), arguments, standardInput));
        // Checked first because QProcess gives a meaningful exit code only after a normal exit.
        QCOMPARE(server->exitStatus(), QProcess::NormalExit);
        QVERIFY2(server->output().contains(text), qPrintable(server->output()));
        QCOMPARE(server->exitCode(), exitCode);
        // Nothing of the storage was made, and the logger never started.
        QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("storage"))));
        QVERIFY(!server->output().contains(QStringLiteral("Starting Korvel Server...")));
    }

    void helpListsTheOptionsOfItsMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");

        // The value names belong to the match: the examples in the same help also contain
        // "--listen" and "--username admin", so a bare option name could be found there even if it
        // were gone from the list.
        const QStringList always = {QStringLiteral("--listen <HOST:PORT>"), QStringLiteral("--storage-dir <STORAGE_DIR>"),
            QStringLiteral("--create-admin"), QStringLiteral("--change-password"), QStringLiteral("--username <USER_NAME>"),
            QStringLiteral("--password <USER_PASSWORD>"), QStringLiteral("--web-api-session-timeout <T>"),
            QStringLiteral("--mobile-session-timeout <T>"), QStringLiteral("--web-root-dir <WEB_ROOT_DIR>"),
            QStringLiteral("--log-dir <LOGS_DIR>")};
        const QStringList cloudOnly = {QStringLiteral("--control-server <HOST:PORT>"),
                                       QStringLiteral("--idle-timeout-in-sec <IDLE_TIMEOUT>")};
        // --cloud is accepted, as the second row uses it, yet it must not be listed in either
        // mode. The other name is given without dashes, so a mention in any form fails.
        const QStringList never = {QStringLiteral("--cloud"), QStringLiteral("test-data-filler-config")};
        // The plus binds tighter than the stream operator, so the hidden column gets one joined
        // list of four texts.
        QTest::newRow("plain") << QStringList{QStringLiteral("--help")} << always << cloudOnly + never;
        QTest::newRow("cloud") << QStringList{QStringLiteral("--cloud"), QStringLiteral("--help")}
                               << always + cloudOnly << never;
    }

    void helpListsTheOptionsOfItsMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);

        const std::unique_ptr<ServerProcess> server(ServerProcess::run(m_home.path(), arguments));
        const QString help = server->output();
        QCOMPARE(server->exitCode(), 0);
        for (const QString& text : shown)
            QVERIFY2(help.contains(text), qPrintable(text));
        for (const QString& text : hidden)
            QVERIFY2(!help.contains(text), qPrintable(text));
    }

    void helpHoldsTheDescriptionAndTheFourExamples()
    {
        const std::unique_ptr<ServerProcess> server(ServerProcess::run(m_home.path(), {QStringLiteral("--help")}));
        // The examples must show the program under exactly this path, which the build passes in as
        // a macro.
        const QString program = QStringLiteral(KORVEL_SERVER_APP_PATH);
        // Compared as one block, line breaks included, so the order of the examples and the CR LF
        // pairs count. A single arg() call fills all four %1 markers.
        const QString expected = QStringLiteral(
            "\r\nThe Korvel Server is the server-side part of Korvel Corporate Messenger"
            "\r\n\r\nExample (in minimal configuration):\r\n  %1 --listen 127.0.0.1:7777"
            "\r\n\r\nExample (set server storage directory):\r\n  %1 --listen 127.0.0.1:7777 --storage-dir ./storage"
            "\r\n\r\nExample (create a new user with administrator rights):\r\n"
            "  %1 --listen 127.0.0.1:7777 --create-admin --username admin --password plover"
            "\r\n\r\nExample (change the password of an existing user):\r\n"
            "  %1 --listen 127.0.0.1:7777 --change-password --username admin --password plover")
                                     .arg(program);
        QVERIFY2(server->output().contains(expected), qPrintable(server->output()));
        // The rules of the two validators follow their option texts.
        const QString compact = server->output().simplified();
        // simplified() has turned each run of white space into one space, so it does not matter
        // where the help wraps its lines.
        QVERIFY(compact.contains(QStringLiteral("'--change-password' option. Username must be unique, from 1 to 128 "
                                                "characters long and contain ASCII printable characters only.")));
        // Unlike the user name's text, this one has no full stop between "option" and the rule,
        // and the match depends on that.
        QVERIFY(compact.contains(QStringLiteral("'--change-password' option Password must be from 1 to 128 characters "
                                                "long. It should be mix of upper and lower case Latin letters, numbers "
                                                "and special characters.")));
    }

private:
    // Created once for the whole test object and not renewed between rows, so a storage folder
    // left by one row also fails the rows after it; look at the first failure. The folder is
    // deleted with the object.
    QTemporaryDir m_home;
};

// The include below it must stay after the class: it brings in the meta-object code that a
// Q_OBJECT class defined in a .cpp file needs.
KORVEL_TEST_CLASS(tst_CommandLine)
#include "tst_commandline.moc"
