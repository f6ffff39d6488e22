/*
 * Checks the crash report from its text to its dialog and to the copied or saved result.
 * initTestCase prepares a temporary home, application names, logger and configuration that the
 * later tests share, so it has to succeed first. The tests then compare the report's sections in
 * order, the dialog's titles and sizes, and the clipboard and file contents. Expected messages are
 * English, so a test that switches the language has to switch it back.
 */
#include <error_report/CrashReportDialogImpl.h>
#include <error_report/ErrorReportEditWidget.h>

#include <application_config_core/ApplicationConfig.h>
#include <application_logger/ApplicationLogger.h>
#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/misc/DistributionChannel.h>
#include <test_support/LogCapture.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using error_report_impl::CrashReportDialogImpl;
using error_report_impl::ErrorReportEditWidget;

// Qt Test runs the slots in declaration order after initTestCase and skips them when that one
// fails. The temporary folder lasts as long as this object and is removed with it.
class tst_CrashReportDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The environment and the application names are set before the logger and the
        // configuration are created, so paths derived from them lead into the temporary folder and
        // not into the user's home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath("state")));
        QCoreApplication::setOrganizationName("Korvel");
        QCoreApplication::setApplicationName("Korvel Server GUI");
        QCoreApplication::setApplicationVersion("2.5.2.25081015");
        QVERIFY(ApplicationLogger::instance());
        // The programs that show the dialog always have their settings store.
        new ApplicationConfig(qApp);
    }

    void technicalInformationHasEverySection()
    {
        // Logged before the report is built, because the last part searched for below is this
        // line, after the Logs title.
        qInfo() << "a line for the report";
        const QString text = CrashReportDialog::technicalInformation();
        QVERIFY2(text.startsWith("-------------------- Application Info\n\nApplication Name: Korvel Server GUI\n"
                                 "Application Version: 2.5.2.25081015\nDistribution Channel: " +
                                 DistributionChannel::channelName() + "\n\n-------------------- Process Info\n\n"
                                 "Process Use RAM (MB): "),
                 qPrintable(text.left(400)));
        // Each search starts where the previous part was found, so the parts must occur in this
        // order. A missing part gives -1, which is below any start position and fails with that
        // part as the message.
        qsizetype at = 0;
        for (const char* part : {"\nProcess Binary Translated: false\n\n", "-------------------- Hardware Info\n\nCPU Name: ",
                                 "\nSystem Total RAM (MB): ", "\nSystem Free RAM (MB): ", "\n\n-------------------- OS Info\n\nOS Name: ",
                                 "\nOS Processes: ", "\n\n-------------------- Active Profiles\n\n\n-------------------- Logs\n\n",
                                 "a line for the report"})
        {
            const qsizetype next = text.indexOf(QString::fromUtf8(part), at);
            QVERIFY2(next >= at, part);
            at = next;
        }
        QVERIFY(text.endsWith("\n\n"));
        // Linux keeps at most 15 characters of a process name, so only the start of the
        // executable's name can be expected in the process list.
        QVERIFY(text.contains(QCoreApplication::applicationFilePath().section('/', -1).left(15)));
    }

    void dialogShowsTheReport()
    {
        // Created on the heap because WA_DeleteOnClose would delete it on closing. It is never
        // shown or closed here, so the test deletes it itself.
        auto* dialog = new CrashReportDialogImpl("Crash text\n\nmore", nullptr);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(dialog->windowTitle(), QString("Fatal Error - Korvel Server GUI"));
        QCOMPARE(dialog->editWidget()->textEdit()->toPlainText(), QString("Crash text\n\nmore"));
        QVERIFY(dialog->minimumSizeHint().width() >= 550);
        QVERIFY(dialog->minimumSizeHint().height() >= 640);
        QCOMPARE(dialog->minimumSizeHint(), dialog->sizeHint());
        delete dialog;

        // Language 2 is expected to give the English title. Each language is set before its dialog
        // is constructed.
        Language::setCurrent(2);
        CrashReportDialogImpl fallback("x", nullptr);
        QCOMPARE(fallback.windowTitle(), QString("Fatal Error - Korvel Server GUI"));
        Language::setCurrent(Language::Russian);
        CrashReportDialogImpl russian("x", nullptr);
        QCOMPARE(russian.windowTitle(), QString("Фатальная ошибка - Korvel Server GUI"));
        // The language outlives this test, and aFailedSaveIsShown compares an English message.
        Language::setCurrent(Language::English);
    }

    // The platform's screen here is at most 800 pixels high: the report still opens at its design
    // size and does not shrink below it.
    void dialogKeepsItsDesignSize()
    {
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().height() <= 800);
        CrashReportDialogImpl dialog("Crash text", nullptr);
        // This dialog lives on the stack, so closing it must not delete it.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(550, 640));
        // Both sides are below the minimum, so Qt raises them to 550 and 640 and the size stays as
        // it was.
        dialog.resize(334, 150);
        QCOMPARE(dialog.size(), QSize(550, 640));
        QCOMPARE(dialog.minimumSize(), QSize(550, 640));
    }

    void copyAndSaveTakeTheEditedText()
    {
        ErrorReportEditWidget widget("report", nullptr);
        // The text differs from the one given to the constructor, which shows that copying and
        // saving read the editor's current content.
        widget.textEdit()->setPlainText("edited report ü");
        widget.onCopyToClipboardButtonClicked();
        QCOMPARE(QApplication::clipboard()->text(), QString("edited report ü"));

        const QString path = m_home.filePath("report.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content has 26 bytes and the new one 16 in UTF-8, where "ü" takes two. Without
        // truncation the last 10 old bytes would remain and the comparison would fail.
        old.write("an older and longer report");
        old.close();
        QVERIFY(widget.saveTo(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QString("edited report ü").toUtf8());
        saved.close();

        // An empty report still counts as saved and leaves a file of zero bytes.
        widget.textEdit()->clear();
        QVERIFY(widget.saveTo(path));
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void aFailedSaveIsShown()
    {
        ErrorReportEditWidget widget("report", nullptr);
        QString shown;
        // The message box blocks saveTo in its own event loop. This timer is queued beforehand,
        // fires inside that loop, records the text and closes the box; without it the test would
        // hang.
        QTimer::singleShot(0, this, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            {
                shown = box->text();
                box->accept();
            }
        });
        // The parent folder does not exist, so opening the file fails, and saveTo must not create
        // it.
        const QString path = m_home.filePath("missing folder/report.txt");
        LogCapture capture;
        QVERIFY(!widget.saveTo(path));
        QVERIFY2(shown.startsWith("The error report could not be saved to " + path), qPrintable(shown));
        QVERIFY(capture.texts(QtDebugMsg).contains("Can't open file for write:  \"" + path + "\""));
        QVERIFY(!QFile::exists(path));
    }
};

// Creates the QApplication that the widgets and qApp need before any test runs.
QTEST_MAIN(tst_CrashReportDialog)
#include "tst_crashreportdialog.moc"
