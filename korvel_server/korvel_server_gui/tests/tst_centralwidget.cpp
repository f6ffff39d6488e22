/*
 * Exercises the panel's widgets, from single fields to the whole window, and the way it runs its
 * server process. Most process cases start a small shell script instead of the server; it prints
 * its pid and arguments into the panel's viewer, so a case can count the starts and read what was
 * passed. init() puts the script and the launch settings back before each case, while a case that
 * changes the general settings restores them itself at its end. The last two cases run the built
 * panel and the real server, which need a free port and a storage folder with a certificate.
 */
#include <test_support/TestMain.h>

#include <korvel_server_gui/CentralWidget.h>
#include <korvel_server_gui/CloseToTrayPopupWidget.h>
#include <korvel_server_gui/FileSystemEntityLineEdit.h>
#include <korvel_server_gui/ListenHostComboBox.h>
#include <korvel_server_gui/MainWindow.h>
#include <korvel_server_gui/ProcessViewer.h>
#include <korvel_server_gui/Resources.h>
#include <korvel_server_gui/ServerOptions.h>
#include <korvel_server_gui/SettingsWidget.h>
#include <korvel_server_gui/SystemTrayIcon.h>

#include "TestServerCertificate.h"

#include <test_support/LogCapture.h>
#include <application_logger/ApplicationLogger.h>
#include <korvel_server_gui_core/Config.h>
#include <korvel_server_gui_core/PathUtil.h>
#include <qtaux_gui/buttons/MButton.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/check_box/MCheckBox.h>
#include <qtaux_gui/check_box/MCheckBoxesGroup.h>
#include <qtaux_gui/widgets/MAction.h>
#include <qtaux_gui/widgets/MLabel.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QWidgetAction>
#include <QTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

namespace
{
// An upper limit, not a delay: the waits return soon after their condition holds, so the length
// costs time when something fails. The waits for a restart that must not come use
// kPastRestartMillis instead, and those run in full.
constexpr int kWaitMillis = 60000;
// Longer than the restart delay: what has not restarted by then does not restart.
constexpr int kPastRestartMillis = CentralWidget::RestartDelayMillis + 1500;

// Prints its pid and arguments, then as --mode says: runs until SIGTERM (then exits 0), runs and
// ignores SIGTERM, or exits at once with --code. It idles in second-long sleeps; a waited-for one
// is cut short by the signal.
const char* const kStub = R"SH(#!/bin/sh
echo "stub pid $$ args:$(printf ' [%s]' "$@")"
mode=run
code=0
while [ $# -gt 0 ]; do
  case "$1" in
    --mode) mode=$2; shift ;;
    --code) code=$2; shift ;;
  esac
  shift
done
case $mode in
  run) trap 'kill $! 2>/dev/null; echo "stub quitting"; exit 0' TERM; while :; do sleep 1 & wait $!; done ;;
  ignore-term) trap '' TERM; while :; do sleep 1; done ;;
  exit) exit "$code" ;;
esac
)SH";

// Replaces the whole launch section in the global store. Cases call it before they make a Panel,
// whose fields are filled from what the store holds then.
void saveLaunchConfig(const QString& host, quint16 port, const QString& storageDir, const QString& otherOptions)
{
    ServerLaunchConfig config;
    config.m_listenHost = host;
    config.m_listenPort = port;
    config.m_storageDir = storageDir;
    config.m_otherOptions = otherOptions;
    Config::global()->updateCommonConfigSection(config);
}

// The panel's classes declare no meta-object, so findChild cannot tell them from their bases.
template<typename T>
T* childOfClass(const QObject& parent)
{
    for (QObject* child : parent.findChildren<QObject*>())
        if (auto* match = dynamic_cast<T*>(child))
            return match;
    return nullptr;
}

// A CentralWidget with helpers that read it as a user would, through its child widgets. They
// search anew at each call, so a result stays right after the panel has changed.
struct Panel
{
    CentralWidget widget;

    ProcessViewer* viewer() const { return childOfClass<ProcessViewer>(widget); }
    QString text() const { return viewer()->toPlainText(); }
    QLineEdit* field(const char* name) const
    {
        // An editable combo box keeps its text in an inner line edit; returning that one lets the
        // cases treat both kinds of field alike.
        if (auto* box = widget.findChild<QComboBox*>(name))
            return box->lineEdit();
        return widget.findChild<QLineEdit*>(name);
    }
    // One button carries both labels in turn, so it is found by either. Its text is also how the
    // cases read whether the panel counts the server as started.
    MButton* startStopButton() const
    {
        for (MButton* button : widget.findChildren<MButton*>())
            if (button->text() == "Start" || button->text() == "Stop")
                return button;
        return nullptr;
    }
    // Counts occurrences because the viewer keeps the output of earlier runs: after a restart the
    // line of the first run is still there, and a count of 2 is what proves the second. More than
    // asked for passes too.
    bool waitFor(const QString& part, int count = 1) const
    {
        return QTest::qWaitFor([&] { return text().count(part) >= count; }, kWaitMillis);
    }
    // The pids the stub printed, in order.
    QList<qint64> stubPids() const
    {
        QList<qint64> pids;
        // A line such as "stub pid 4711 args: [--listen]" adds 4711. The shell prints its own pid,
        // so the number is the one the panel's process has.
        static const QRegularExpression pid("stub pid (\\d+)");
        for (auto it = pid.globalMatch(text()); it.hasNext();)
            pids << it.next().captured(1).toLongLong();
        return pids;
    }
};

bool processExists(qint64 pid)
{
    // Signal 0 delivers nothing and just tests whether the pid can be signalled. A process that
    // has ended but was not yet waited for still counts as existing, so a case expects false after
    // the end was reported or the panel is gone.
    return ::kill(pid_t(pid), 0) == 0;
}

// What the file dialog that `browse` opens shows, and whether it went away and deleted itself.
struct BrowseDialog
{
    QString folder;
    // The starting values differ from what the cases expect, so a field that was never filled in
    // fails the comparison.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::ViewMode view = QFileDialog::List;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QString accept;
    QString label;
    bool readOnly = false;
    bool dirsOnly = false;
    bool closed = false;
    bool deleted = false;
};

// The dialog picks `choice`, or is cancelled when that is empty.
BrowseDialog runBrowseDialog(const std::function<void()>& browse, const QString& choice)
{
    BrowseDialog seen;
    QPointer<QFileDialog> opened;
    // Picking the dialog from a timer works whether browse() returns at once or stays in the
    // dialog's own event loop, since the timer ticks in both. It has to run before browse() is
    // called.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the dialog is answered, so that it is handled once. The stopped timer
        // also tells the wait below that a dialog was found.
        poll.stop();
        opened = dialog;
        seen.folder = dialog->directory().absolutePath();
        seen.mode = dialog->fileMode();
        seen.view = dialog->viewMode();
        seen.acceptMode = dialog->acceptMode();
        seen.accept = dialog->labelText(QFileDialog::Accept);
        seen.label = dialog->labelText(QFileDialog::FileName);
        seen.readOnly = dialog->testOption(QFileDialog::ReadOnly);
        seen.dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        if (choice.isEmpty())
        {
            dialog->reject();
            return;
        }
        // What the dialog does when the user picks `choice`; its own file views are Qt's.
        Q_EMIT dialog->fileSelected(choice);
        // done() is protected in QFileDialog but public in QDialog; the call is virtual and still
        // reaches the file dialog's version.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    poll.start(20);
    browse();
    seen.closed = QTest::qWaitFor([&] { return !poll.isActive(); }, kWaitMillis) &&
                  QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, kWaitMillis);
    // A dialog that was merely hidden leaves this false after the full wait. The pointer is null
    // as well when no dialog ever came, so this value counts after closed has been checked.
    seen.deleted = QTest::qWaitFor([&] { return opened.isNull(); }, kWaitMillis);
    return seen;
}

// Binding to port 0 lets the system choose a free one. The socket closes on return, so the server
// under test can take the number. Returns 0 when listening failed, which the callers check.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}
}

class tst_CentralWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_stub;
    QString m_storage;

    void useProgram(const QString& path) { qputenv(PathUtil::ServerAppEnvironmentVariable, QFile::encodeName(path)); }
    // One folder for the real server's runs, holding the test certificate from the start: no case
    // here is about making one (seconds of RSA key generation).
    QString realServerStorage() const { return m_home.filePath("real storage"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Settings and data move into the temporary folder before the calls below make the store,
        // so the user's own settings are neither read nor changed. Programs started by the cases
        // inherit these variables.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath("state")));
        qputenv("KORVEL_PASSWORD_HASH_COST", "8,1,1");
        for (const char* name : {"KORVEL_ADMIN_PASSWORD", "KORVEL_BOB_PASSWORD", "KORVEL_ALICE_PASSWORD"})
            qunsetenv(name);
        QCoreApplication::setOrganizationName("Korvel");
        QCoreApplication::setApplicationName("Korvel Server GUI");
        QVERIFY(ApplicationLogger::instance());
        QVERIFY(Config::global());
        m_stub = m_home.filePath("stub_server");
        QFile stub(m_stub);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write(kStub);
        stub.close();
        QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_storage = m_home.filePath("storage");
        QVERIFY(storeTestSelfSignedCertificate(realServerStorage()));
    }

    void init()
    {
        useProgram(m_stub);
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "");
    }

    void formChecksStopAtTheFirstProblem_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("storageDir");
        QTest::addColumn<QString>("critical");
        const QString dir = QDir::tempPath() + "/korvel-absent-storage";
        // Later fields are wrong here too, yet one message is expected: the checks go host, port,
        // storage folder and end at the first failure. "bad host" and "no port" show the same one
        // step on. Two blanks count as no host.
        QTest::newRow("no host") << "  " << "" << "" << "Listen host is not specified.";
        QTest::newRow("bad host") << "server.example" << "" << "" << "Invalid listen host ip address: \"server.example\"";
        QTest::newRow("no port") << "127.0.0.1" << " " << "" << "Listen port is not specified.";
        QTest::newRow("port 0") << "127.0.0.1" << "0" << "" << "Invalid port: \"0\"";
        // 0 and 65536 are refused on either side of the range, while 65535, the largest port,
        // passes in the storage rows below.
        QTest::newRow("port 65536") << "127.0.0.1" << "65536" << "" << "Invalid port: \"65536\"";
        QTest::newRow("port abc") << "127.0.0.1" << "abc" << "" << "Invalid port: \"abc\"";
        QTest::newRow("no storage") << "127.0.0.1" << "65535" << "" << "Storage directory is not specified.";
        QTest::newRow("storage is a file")
            << "127.0.0.1" << "65535" << QCoreApplication::applicationFilePath()
            << "Specified storage directory is not a directory: \"" + QCoreApplication::applicationFilePath() + "\"";
        // The test does not create this folder: a path that names nothing passes, unlike the file
        // in the row before. The host is accepted in mixed letter case.
        QTest::newRow("all good") << "LocalHost" << "65535" << dir << "";
    }
    void formChecksStopAtTheFirstProblem()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, storageDir);
        QFETCH(QString, critical);
        Panel panel;
        panel.field("listenHost")->setText(host);
        panel.field("listenPort")->setText(port);
        panel.field("storageDir")->setText(storageDir);
        // Made after the fields are filled, so messages from building the panel stay out of the
        // list, which is compared as a whole.
        LogCapture capture;
        QCOMPARE(panel.widget.validateMainOptions(), critical.isEmpty());
        QCOMPARE(capture.texts(QtCriticalMsg), critical.isEmpty() ? QStringList() : QStringList{critical});
    }

    void listenHostForms_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valid");
        // A double colon may stand at either end or alone, and for as little as one group:
        // "a:b:c:d:e:f:1::" has seven groups and leaves one to fill.
        for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "0.0.0.0", "255.255.255.255", "::1", "::",
                                 "fe80::1", "2001:0db8:85a3:0000:0000:8a2e:0370:7334", "1::", "a:b:c:d:e:f:1::"})
            QTest::newRow(host) << QString(host) << true;
        // Near misses of the forms above. "10.0.0" has three groups and "1.2.3.1000" a group over
        // 255; "1:2" is short without a double colon, "1::2::3" has two of them, "12345::" a group
        // of five digits and the one ending in 8:9 nine groups. Dotted tails, zones and brackets
        // are refused even where other programs take them.
        for (const char* host : {"256.1.1.1", "10.0.0", "192.168.1", "192.168.1.", "1.2.3.4.5", ".1.2.3.4", "1..2.3.4",
                                 "1.2.3.1000", "server", "::ffff:1.2.3.4", "1::2::3", ":::", ":1", "1:2", "12345::",
                                 "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8:", "fe80::1%eth0", "[::1]", "g::1", ""})
            QTest::newRow(host) << QString(host) << false;
    }
    void listenHostForms()
    {
        QFETCH(QString, host);
        QFETCH(bool, valid);
        QCOMPARE(ServerOptions::isValidListenHost(host), valid);
    }

    // The host list offers the machine's IPv4 addresses and leaves the typed text alone.
    void listenHostBoxOffersTheAddresses()
    {
        ListenHostComboBox box;
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        QVERIFY2(items.contains("127.0.0.1"), qPrintable(items.join(' ')));
        for (const QString& item : items)
            QCOMPARE(QHostAddress(item).protocol(), QAbstractSocket::IPv4Protocol);

        box.show();
        // If opening the list selected an entry, this typed text would be replaced. The spy is
        // made after it and so counts what the popup causes.
        box.setEditText("10.1.2.3");
        QSignalSpy edits(&box, &QComboBox::editTextChanged);
        box.showPopup();
        box.hidePopup();
        QCOMPARE(box.currentText(), QString("10.1.2.3"));
        QCOMPARE(edits.count(), 0);
        // By default an editable combo box adds the entered text to its list on Return; the count
        // shows that this box does not.
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.count(), int(items.size()));
    }

    // The browse button opens a directory or file picker in the folder of the current path, or the
    // program's folder; a choice replaces the text, a cancel keeps it.
    void browseButtonPicksAPath_data()
    {
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("result");
        const QString home = QDir::homePath();
        const QString program = QCoreApplication::applicationDirPath();
        QTest::newRow("directory") << true << home + "/pick/inner" << home + "/pick" << home + "/pick" << home + "/pick";
        // The home folder exists, yet the picker starts in the program's folder: it is the path
        // itself that must exist, not its parent. The empty choice cancels the dialog.
        QTest::newRow("missing directory") << true << home + "/absent" << program << "" << home + "/absent";
        QTest::newRow("empty directory") << true << "" << program << "" << "";
        QTest::newRow("file") << false << home + "/pick/file.txt" << home + "/pick" << home + "/pick/file.txt"
                              << home + "/pick/file.txt";
    }
    void browseButtonPicksAPath()
    {
        QFETCH(bool, isDirectory);
        QFETCH(QString, current);
        QFETCH(QString, startFolder);
        QFETCH(QString, choice);
        QFETCH(QString, result);
        QVERIFY(QDir().mkpath(QDir::homePath() + "/pick/inner"));
        QFile file(QDir::homePath() + "/pick/file.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FileSystemEntityLineEdit edit(isDirectory);
        edit.setText(current);
        edit.show();
        QWidgetAction* browse = nullptr;
        // The button sits in the line edit as a widget action; triggering it opens the picker
        // without a mouse click. The form's case further down clicks the real button.
        for (QAction* action : edit.actions())
            if (auto* widgetAction = dynamic_cast<QWidgetAction*>(action))
                browse = widgetAction;
        QVERIFY(browse);

        const BrowseDialog seen = runBrowseDialog([browse] { browse->trigger(); }, choice);
        QVERIFY(seen.closed);
        QCOMPARE(seen.folder, startFolder);
        QCOMPARE(seen.mode, isDirectory ? QFileDialog::Directory : QFileDialog::ExistingFile);
        QCOMPARE(seen.accept, QString("Select"));
        QCOMPARE(seen.label, QString(isDirectory ? "Directory:" : "File:"));
        QVERIFY(seen.readOnly);
        QCOMPARE(edit.text(), result);
    }

    // The storage field of the form: its browse button (no focus, a pointing hand) opens a read-only
    // picker of directories only, in detail view, in the folder that holds the current path or the
    // program's folder; a choice lands in the field and is saved with the form.
    void formStorageFieldBrowses_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("saved");
        const QString home = QDir::homePath();
        const QString program = QCoreApplication::applicationDirPath();
        QTest::newRow("existing directory, chosen") << home + "/pick/inner" << home + "/pick" << home + "/chosen"
                                                    << home + "/chosen";
        QTest::newRow("existing directory, cancelled") << home + "/pick/inner" << home + "/pick" << ""
                                                       << home + "/pick/inner";
        QTest::newRow("a file named") << home + "/pick/file.txt" << home + "/pick" << home + "/chosen"
                                      << home + "/chosen";
        QTest::newRow("missing directory") << home + "/absent/inner" << program << home + "/chosen" << home + "/chosen";
    }
    void formStorageFieldBrowses()
    {
        QFETCH(QString, current);
        QFETCH(QString, startFolder);
        QFETCH(QString, choice);
        QFETCH(QString, saved);
        QVERIFY(QDir().mkpath(QDir::homePath() + "/pick/inner"));
        QFile file(QDir::homePath() + "/pick/file.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Stored first, because the form takes its text from the settings when it is built.
        saveLaunchConfig("127.0.0.1", 7777, current, "");

        Panel panel;
        panel.widget.show();
        QLineEdit* field = panel.field("storageDir");
        QVERIFY(field);
        QCOMPARE(field->text(), current);
        auto* button = field->findChild<MButton*>();
        QVERIFY(button);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(QTest::qWaitForWindowExposed(&panel.widget));

        const BrowseDialog seen =
            runBrowseDialog([button] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }, choice);
        QVERIFY(seen.closed);
        QVERIFY(seen.deleted);
        QCOMPARE(seen.folder, startFolder);
        QCOMPARE(seen.mode, QFileDialog::Directory);
        QVERIFY(seen.dirsOnly);
        QVERIFY(seen.readOnly);
        QCOMPARE(seen.view, QFileDialog::Detail);
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.accept, QString("Select"));
        QCOMPARE(seen.label, QString("Directory:"));
        QCOMPARE(field->text(), choice.isEmpty() ? current : choice);
        // Setting text from code does not make a line edit send this signal, so the end of editing
        // is imitated here. After it the store must hold the field's path, which is the old one on
        // a cancel.
        Q_EMIT field->editingFinished();
        QCOMPARE(Config::global()->serverLaunchConfig().m_storageDir, saved);
    }

    void otherOptionsSplitIntoArguments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        // Quotes may open inside a token: d'e f' gives one argument, "de f". The backslash after g
        // takes the blank as text, so "g h" is one argument too.
        QTest::newRow("quotes and escapes") << "--a 'b c' d'e f' g\\ h" << QStringList{"--a", "b c", "de f", "g h"};
        QTest::newRow("double quotes") << "\"x 'y\" z" << QStringList{"x 'y", "z"};
        QTest::newRow("blanks") << "  \t a   b \n" << QStringList{"a", "b"};
        QTest::newRow("joined quotes") << "a'b c'd" << QStringList{"ab cd"};
        QTest::newRow("empty quotes") << "'' \"\"" << QStringList{};
        QTest::newRow("unclosed quote") << "a 'b c" << QStringList{"a", "b c"};
        QTest::newRow("trailing backslash") << "a\\" << QStringList{"a"};
        QTest::newRow("escaped quote") << "\\'a" << QStringList{"'a"};
        QTest::newRow("no shell") << "$(id) ; rm" << QStringList{"$(id)", ";", "rm"};
    }
    void otherOptionsSplitIntoArguments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(ServerOptions::splitOtherOptions(text), tokens);
    }

    void displayTextHidesPasswords_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::newRow("space quoted") << QStringList{"--storage-dir", "/tmp/a b"} << "--storage-dir '/tmp/a b' ";
        QTest::newRow("password") << QStringList{"--password", "secret", "x"} << "--password ****** x ";
        // The seven characters of "se cret" become seven asterisks, without the quotes its blank
        // would call for. The option name and the equals sign stay readable.
        QTest::newRow("password=") << QStringList{"--password=se cret"} << "--password=******* ";
    }
    void displayTextHidesPasswords()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QCOMPARE(ServerOptions::displayText(arguments), display);
    }

    void startRunsTheSavedOptionsAndStopTerminates()
    {
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "");
        Panel panel;
        LogCapture capture;
        panel.field("otherOptions")->setText("--mode run 'a b' --password hunter2");
        panel.field("listenHost")->setText("LocalHost");
        // Start without leaving the field: the form is saved first.
        panel.startStopButton()->click();
        QVERIFY(panel.waitFor("stub pid"));
        QCOMPARE(Config::global()->serverLaunchConfig().m_listenHost, QString("localhost"));
        // The form's own options come first, then the split text of the other options. 'a b'
        // arrives as one argument in one pair of brackets, and the host has been lowered to
        // "localhost" as in the store.
        QVERIFY2(panel.text().contains("args: [--listen] [localhost:7777] [--storage-dir] [" + m_storage +
                                       "] [--mode] [run] [a b] [--password] [hunter2]"),
                 qPrintable(panel.text()));
        QVERIFY(capture.texts(QtInfoMsg).contains("Starting server with options: \"--listen localhost:7777 "
                                                  "--storage-dir " + m_storage + " --mode run 'a b' --password ******* \""));
        QVERIFY(capture.texts(QtWarningMsg).contains("The --password option is stored in the settings in the "
                                                     "clear and visible in the process list."));
        // The stub prints the real password into the viewer, as the check above needs; the log is
        // the place that must stay free of it, so all captured messages are searched.
        QVERIFY(!capture.texts().join('\n').contains("hunter2"));
        QCOMPARE(panel.startStopButton()->text(), QString("Stop"));
        QVERIFY(!panel.field("listenPort")->isEnabled());

        panel.widget.start();
        QVERIFY(capture.texts(QtDebugMsg).contains("Server is already started."));

        panel.startStopButton()->click();
        QCOMPARE(panel.startStopButton()->text(), QString("Start"));
        QVERIFY(panel.field("listenPort")->isEnabled());
        QVERIFY(panel.waitFor("Process finished. Exit code: 0."));
        QVERIFY(panel.text().contains("stub quitting"));
        // Waits out the restart delay, as an exit after a stop must not be taken for a crash.
        QTest::qWait(kPastRestartMillis);
        QVERIFY(!capture.texts().contains("Restarting..."));
        QCOMPARE(panel.stubPids().size(), 1);
    }

    void defaultArguments()
    {
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "");
        Panel panel;
        LogCapture capture;
        panel.widget.start();
        QVERIFY(panel.waitFor("stub pid"));
        // The line break right after the bracket proves that no further argument follows.
        QVERIFY(panel.text().contains("args: [--listen] [127.0.0.1:7777] [--storage-dir] [" + m_storage + "]\n"));
        QVERIFY(capture.texts(QtInfoMsg).contains("Starting server with options: \"--listen 127.0.0.1:7777 "
                                                  "--storage-dir " + m_storage + " \""));
    }

    void aServerIgnoringTerminateIsKilled()
    {
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "--mode ignore-term");
        Panel panel;
        LogCapture capture;
        panel.widget.start();
        QVERIFY(panel.waitFor("stub pid"));
        const qint64 pid = panel.stubPids().value(0);
        panel.startStopButton()->click();
        // SIGTERM has no effect on this stub, so the stop has to go on to SIGKILL. QProcess
        // reports the signal number as the exit code of a crashed process, hence 9.
        QVERIFY(panel.waitFor("Process crashed. Exit code: 9."));
        QVERIFY(!processExists(pid));
        QTest::qWait(kPastRestartMillis);
        QVERIFY(!capture.texts().contains("Restarting..."));
        QCOMPARE(panel.startStopButton()->text(), QString("Start"));
    }

    void anOutsideKillRestarts()
    {
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "--mode run");
        Panel panel;
        LogCapture capture;
        panel.widget.start();
        QVERIFY(panel.waitFor("stub pid"));
        // Needs the wait above: on an empty list value(0) would be 0, and kill with pid 0 signals
        // the whole process group, the test included.
        const qint64 first = panel.stubPids().value(0);
        ::kill(pid_t(first), SIGKILL);
        QVERIFY(panel.waitFor("stub pid", 2));
        QVERIFY(capture.texts(QtDebugMsg).contains("Restarting..."));
        const qint64 second = panel.stubPids().value(1);
        QVERIFY(second != first);
        QVERIFY(processExists(second));
        QCOMPARE(panel.startStopButton()->text(), QString("Stop"));
    }

    void aStopCancelsThePendingRestart()
    {
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "--mode run");
        Panel panel;
        LogCapture capture;
        panel.widget.start();
        QVERIFY(panel.waitFor("stub pid"));
        ::kill(pid_t(panel.stubPids().value(0)), SIGKILL);
        // The process is gone but its restart is still to come. The click must fall into this gap
        // of RestartDelayMillis, so no slow step belongs between here and the click.
        QVERIFY(panel.waitFor("Process state changed to NotRunning."));
        // Waiting to restart: the form stays locked behind "Stop".
        QCOMPARE(panel.startStopButton()->text(), QString("Stop"));
        QVERIFY(!panel.field("listenPort")->isEnabled());
        panel.startStopButton()->click();
        QCOMPARE(panel.startStopButton()->text(), QString("Start"));
        QTest::qWait(kPastRestartMillis);
        QVERIFY(!capture.texts().contains("Restarting..."));
        QCOMPARE(panel.stubPids().size(), 1);
    }

    void quickExitsStopTheRestarts()
    {
        saveLaunchConfig("127.0.0.1", 7777, m_storage, "--mode exit --code 1");
        Panel panel;
        LogCapture capture;
        panel.widget.start();
        QVERIFY(panel.waitFor("Server exits right after start; automatic restart stopped."));
        // Each restart lies between two runs, so there is one fewer: with a limit of 3, three runs
        // have two restarts, and the third quick exit ends the series.
        QCOMPARE(capture.texts(QtDebugMsg).count("Restarting..."), CentralWidget::MaximumQuickExits - 1);
        QCOMPARE(capture.texts(QtCriticalMsg).count("Server exits right after start; automatic restart stopped."), 1);
        QCOMPARE(panel.startStopButton()->text(), QString("Start"));
        QTest::qWait(kPastRestartMillis);
        QCOMPARE(panel.stubPids().size(), CentralWidget::MaximumQuickExits);
        // A start by hand counts afresh.
        panel.widget.start();
        QVERIFY(panel.waitFor("stub pid", CentralWidget::MaximumQuickExits + 1));
    }

    void aMissingProgramIsNotRetried()
    {
        const QString missing = m_home.filePath("no_such_server");
        useProgram(missing);
        // Created before the panel, unlike in the other cases, because the missing file is already
        // logged while the panel is built.
        LogCapture capture;
        Panel panel;
        QVERIFY(capture.texts().join('\n').contains("File not found:"));
        panel.widget.start();
        // There was never a process, so QProcess reports no exit; the panel has to return to
        // "Start" on the error alone.
        QVERIFY(panel.waitFor("(FailedToStart)"));
        QCOMPARE(panel.startStopButton()->text(), QString("Start"));
        QVERIFY(panel.field("listenPort")->isEnabled());
        QTest::qWait(kPastRestartMillis);
        QVERIFY(!capture.texts().contains("Restarting..."));
    }

    void settingsPageSavesEachToggle()
    {
        // The spy exists before the change and is waited on, so the announcement of this setup is
        // not counted by the next spy.
        QSignalSpy earlier(Config::global(), &ApplicationConfig::configUpdated);
        GeneralConfig stored;
        stored.m_startAtSystemStartup = true;
        stored.m_startMinimized = true;
        stored.m_closeToTray = false;
        // Checked while the box it depends on is off, so the page has to show it disabled and
        // still ticked.
        stored.m_showCloseToTrayNotification = true;
        Config::global()->updateCommonConfigSection(stored);
        QVERIFY(earlier.wait());
        QSignalSpy updates(Config::global(), &ApplicationConfig::configUpdated);

        Panel panel;
        for (MButton* button : panel.widget.findChildren<MButton*>())
            if (button->text() == "Settings")
                button->click();
        SettingsWidget* page = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (page = childOfClass<SettingsWidget>(panel.widget)) != nullptr; }));
        QCOMPARE(page->windowTitle(), QString("Settings"));
        // Filling the boxes must not save anything. A toggled signal let through while the page
        // loads could show up here.
        QVERIFY(!updates.wait(200));
        QMap<QString, MCheckBox*> boxes;
        for (MCheckBox* box : page->findChildren<MCheckBox*>())
            boxes.insert(box->label()->text(), box);
        MCheckBox* startAtStartup = boxes.value("Start the Korvel server at system startup");
        MCheckBox* startMinimized = boxes.value("Start minimized in system tray");
        MCheckBox* closeToTray = boxes.value("Minimize to system tray on close");
        MCheckBox* notify = boxes.value("Notify when minimized to system tray");
        QVERIFY(startAtStartup && startMinimized && closeToTray && notify);
        QVERIFY(startAtStartup->isChecked() && startMinimized->isChecked() && !closeToTray->isChecked() &&
                notify->isChecked());
        QVERIFY(startMinimized->isEnabled());
        QVERIFY(!notify->isEnabled());

        startAtStartup->setChecked(false);
        QVERIFY(updates.wait());
        QCOMPARE(updates.count(), 1);
        QVERIFY(!startMinimized->isEnabled());
        const GeneralConfig& saved = Config::global()->generalConfig();
        QVERIFY(!saved.m_startAtSystemStartup);
        // Its box is disabled now, but the stored value must survive.
        QVERIFY(saved.m_startMinimized);
        QVERIFY(!saved.m_closeToTray);
        QVERIFY(saved.m_showCloseToTrayNotification);

        closeToTray->setChecked(true);
        QVERIFY(updates.wait());
        QCOMPARE(updates.count(), 2);
        QVERIFY(notify->isEnabled());
        QVERIFY(Config::global()->generalConfig().m_closeToTray);
        Config::global()->updateCommonConfigSection(GeneralConfig());
    }

    void appIconHasEverySize()
    {
        QList<QSize> sizes;
        for (const int side : {16, 24, 32, 48, 64, 128, 256, 512})
            sizes << QSize(side, side);
        QCOMPARE(Resources::instance().appIcon().availableSizes(), sizes);
        QCOMPARE(&Resources::instance(), &Resources::instance());
    }

    void trayIconTogglesTheWindow()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Declared after its parent window, so it is destroyed first and the window does not try
        // to delete an object on the stack.
        SystemTrayIcon tray(&window);
        QCOMPARE(tray.parent(), &window);
        QVERIFY(!tray.icon().isNull());
        tray.onActivated(QSystemTrayIcon::Trigger);
        QVERIFY(!window.isVisible());
        // A double click must not toggle: the window hidden by the click before stays hidden.
        tray.onActivated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!window.isVisible());
        tray.onActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());

        auto* menu = new SystemTrayIconContextMenu(&tray);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QString("Show / Hide"));
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2)->text(), QString("Quit"));
        QVERIFY(!MAction::svgIconOf(actions.at(2)).isNull());
        actions.at(0)->trigger();
        QVERIFY(!window.isVisible());
        actions.at(0)->trigger();
        QVERIFY(window.isVisible());
        QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
        // It was never popped up, so no close will delete it.
        delete menu;
    }

    void mainWindowWithoutTrayQuitsOnClose()
    {
        // A condition of the case: with a tray present, closing could hide the window instead of
        // quitting. Both settings are on to show that they have no effect without one.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        GeneralConfig general;
        general.m_closeToTray = true;
        general.m_showCloseToTrayNotification = true;
        Config::global()->updateCommonConfigSection(general);
        MainWindow window;
        QVERIFY(window.isVisible());
        QVERIFY(childOfClass<CentralWidget>(window));
        // The design size, widened to what the form's top row needs: every button stays in reach.
        QCOMPARE(window.size(), DpiScaler(&window).scaledSize(540, 400).expandedTo(window.minimumSizeHint()));
        bool closed = false;
        // Runs once exec() below has started its loop; closing earlier would ask for a quit before
        // there is a loop to end.
        QTimer::singleShot(0, &window, [&] { closed = window.close(); });
        // Should the close not quit, this ends the loop with another code.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
        guard.start(kWaitMillis);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(closed);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.closeToTrayPopupWidget());
        Config::global()->updateCommonConfigSection(GeneralConfig());
    }

    void closeToTrayNoticeStoresDontShowAgain()
    {
        GeneralConfig general;
        general.m_closeToTray = true;
        general.m_showCloseToTrayNotification = true;
        Config::global()->updateCommonConfigSection(general);
        QWidget window;
        // The pointer turns null when the notice deletes itself after OK, which the wait at the
        // end checks.
        QPointer<CloseToTrayPopupWidget> notice = new CloseToTrayPopupWidget(&window);
        QVERIFY(!notice->dontShowAgainCheckBox()->isChecked());
        notice->dontShowAgainCheckBox()->setChecked(true);
        notice->okAction()->trigger();
        QVERIFY(!Config::global()->generalConfig().m_showCloseToTrayNotification);
        QVERIFY(QTest::qWaitFor([&] { return notice.isNull(); }));
        Config::global()->updateCommonConfigSection(GeneralConfig());
    }

    // The built program: an autostart launch starts the server by itself, a second start wakes
    // the first and leaves, and SIGTERM quits the panel in order, stopping its server.
    void theProgramStartsAndStopsItsServer()
    {
        const quint16 port = freePort();
        QVERIFY(port != 0);
        // The panel started below is another process and reads these settings from the file,
        // through the configuration folder it inherits.
        saveLaunchConfig("127.0.0.1", port, realServerStorage(), "");
        GeneralConfig general;
        general.m_startAtSystemStartup = true;
        general.m_startMinimized = true;
        Config::global()->updateCommonConfigSection(general);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        QDir().mkpath(m_home.filePath("runtime"));
        QFile::setPermissions(m_home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // init() has set this to the stub; without it the panel looks for the server beside its
        // own executable.
        environment.remove(PathUtil::ServerAppEnvironmentVariable);
        QProcess panel;
        panel.setProcessEnvironment(environment);
        panel.setProcessChannelMode(QProcess::MergedChannels);
        panel.start(KORVEL_SERVER_GUI_PATH, {"--autostart"});
        QVERIFY(panel.waitForStarted());
        QTcpSocket socket;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // A socket must be unconnected before a new attempt. The server needs
                         // some time to open its port, so tries are repeated until one is taken.
                         socket.abort();
                         socket.connectToHost(QHostAddress::LocalHost, port);
                         return socket.waitForConnected(200);
                     },
                     kWaitMillis),
                 panel.readAll().constData());
        socket.abort();
        // Linux lists here the children started by the panel's main thread, as pids with blanks
        // between them. The first is taken as the server: "4711 4712" gives 4711.
        QFile children(QString("/proc/%1/task/%1/children").arg(panel.processId()));
        QVERIFY(children.open(QIODevice::ReadOnly));
        const qint64 serverPid = children.readAll().trimmed().split(' ').value(0).toLongLong();
        QVERIFY(serverPid > 0);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(KORVEL_SERVER_GUI_PATH, QStringList());
        QVERIFY(second.waitForFinished(kWaitMillis));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(panel.state(), QProcess::Running);

        // Sends SIGTERM. A process killed by the signal would be reported as crashed, so the
        // normal exit shows that the panel caught it and quit in order.
        panel.terminate();
        QVERIFY(panel.waitForFinished(kWaitMillis));
        QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(panel.exitCode(), 0);
        QVERIFY(!processExists(serverPid));
        Config::global()->updateCommonConfigSection(GeneralConfig());
    }

    // The real server as the panel's child: it starts, serves, is restarted after a crash on the
    // same port and quits in order on a stop.
    void runsTheRealServer()
    {
        useProgram(KORVEL_SERVER_APP_PATH);
        const quint16 port = freePort();
        QVERIFY(port != 0);
        saveLaunchConfig("127.0.0.1", port, realServerStorage(), "");
        const QString listening = "Waiting for incoming connections.";
        // Kept outside the block, since it is needed after the panel is gone.
        qint64 serverPid = 0;
        {
            Panel panel;
            panel.widget.start();
            QVERIFY2(panel.waitFor(listening), qPrintable(panel.text()));
            // The real server prints no stub line, so its pid comes from the QProcess inside the
            // panel.
            serverPid = panel.widget.findChild<QProcess*>()->processId();
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket.waitForConnected(kWaitMillis));
            // Dropped so that the same socket can connect again after the restart.
            socket.abort();

            ::kill(pid_t(serverPid), SIGSEGV);
            // 11 is SIGSEGV, the signal just sent; it stands for a crash of the server itself.
            QVERIFY2(panel.waitFor("Process crashed. Exit code: 11."), qPrintable(panel.text()));
            // The second listening line comes from the restarted server; connecting before it
            // could fail.
            QVERIFY(panel.waitFor(listening, 2));
            QVERIFY(panel.text().contains("Restarting..."));
            const qint64 secondPid = panel.widget.findChild<QProcess*>()->processId();
            QVERIFY(secondPid != serverPid);
            socket.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket.waitForConnected(kWaitMillis));
            socket.abort();

            panel.startStopButton()->click();
            QVERIFY2(panel.waitFor("Process finished. Exit code: 0."), qPrintable(panel.text()));
            QVERIFY(panel.text().contains("Quitting..."));

            // Started once more and left running, so that the end of the block has a server to
            // stop.
            panel.widget.start();
            QVERIFY(panel.waitFor(listening, 3));
            serverPid = panel.widget.findChild<QProcess*>()->processId();
        }
        // The panel's end stops the server it started.
        QVERIFY(!processExists(serverPid));
    }
};

KORVEL_GUI_TEST_CLASS(tst_CentralWidget)
#include "tst_centralwidget.moc"
