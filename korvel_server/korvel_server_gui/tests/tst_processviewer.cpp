/*
 * Checks what a ProcessViewer shows: its text, scrolling, block limit and colours, and the lines
 * it writes about a QProcess handed to it. Each test builds its own viewer and reads the outcome
 * back from the plain text or the text document. The process tests run real programs and wait in
 * an event loop, because the process signals are delivered there. Home and data directories are
 * redirected to a temporary one before the logger is first asked for.
 */
#include <test_support/TestMain.h>

#include <korvel_server_gui/ProcessViewer.h>

#include <application_logger/ApplicationLogger.h>

#include <QCoreApplication>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace
{
// The colours painted on `text` as the only line of a fresh viewer: "start length fg bg", or
// "none" when nothing is painted.
QString paintedFormats(const QString& text)
{
    ProcessViewer viewer(nullptr);
    viewer.appendText(text);
    // These are the layout's additional formats, kept apart from the character formats stored in
    // the document, so the plain text carries no trace of them.
    const QList<QTextLayout::FormatRange> ranges = viewer.document()->firstBlock().layout()->formats();
    if (ranges.isEmpty())
        return "none";
    QStringList parts;
    for (const QTextLayout::FormatRange& range : ranges)
        parts << QString("%1 %2 %3 %4")
                     .arg(range.start)
                     .arg(range.length)
                     .arg(range.format.foreground().color().name(), range.format.background().color().name());
    return parts.join("; ");
}

// Runs the event loop until the text turns up or 20 seconds have passed. A plain sleep would not
// do, as the viewer learns of process events through signals.
bool waitForText(const ProcessViewer& viewer, const QString& part)
{
    return QTest::qWaitFor([&] { return viewer.toPlainText().contains(part); }, 20000);
}
}

// Qt Test runs the private slots as tests, with initTestCase once before the others, and calls a
// slot once per row of its "_data" partner. The temporary directory lives as long as the test
// object, so the redirected paths stay valid throughout.
class tst_ProcessViewer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath("state")));
        QCoreApplication::setOrganizationName("Korvel");
        QCoreApplication::setApplicationName("Korvel Server GUI Test");
        // Comes last because the paths and application names above have to be in place before the
        // logger is created.
        QVERIFY(ApplicationLogger::instance());
    }

    void appendTextCollapsesLineEnds_data()
    {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("shown");
        QTest::newRow("crlf and empty line") << "a\r\n\r\nb\r\n" << "a\nb\n";
        // Line ends with no text before them add nothing, so the document keeps its single empty
        // block.
        QTest::newRow("line ends alone") << "\r\n\n\r" << "";
        QTest::newRow("bare cr") << "x\ry" << "x\ny";
        QTest::newRow("no line end") << "abc" << "abc";
        QTest::newRow("line ends at the start") << "\n\nabc" << "abc";
    }
    void appendTextCollapsesLineEnds()
    {
        QFETCH(QString, chunk);
        QFETCH(QString, shown);
        ProcessViewer viewer(nullptr);
        viewer.appendText(chunk);
        QCOMPARE(viewer.toPlainText(), shown);
        // A line end opens a new block even when nothing follows: "a\nb\n" has two line ends and
        // three blocks, the last one empty.
        QCOMPARE(viewer.document()->blockCount(), int(shown.count('\n')) + 1);
    }

    // Output split anywhere between chunks still shows each line once, without empty lines.
    void lineEndsJoinAcrossChunks()
    {
        ProcessViewer viewer(nullptr);
        // The "\n" after "a\r" completes a line end that has already been shown, and "\r\n" would
        // make an empty line, so both vanish. The "\n" after "b" ends a line with text and stays.
        for (const char* chunk : {"a\r", "\n", "\r\n", "b", "\n", "c\n"})
            viewer.appendText(chunk);
        QCOMPARE(viewer.toPlainText(), QString("a\nb\nc\n"));
    }

    void lineEndsAloneDoNotScroll()
    {
        ProcessViewer viewer(nullptr);
        viewer.resize(300, 100);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Fifty lines are far more than a viewer 100 pixels high can show, which gives the scroll
        // bar a range to move in.
        for (int i = 0; i < 50; ++i)
            viewer.appendText(QString("line %1\n").arg(i));
        QScrollBar* bar = viewer.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        bar->setValue(0);
        // The text already ends with a line end, so this chunk adds nothing and must leave a
        // reader who has scrolled up where they are. The next chunk has text and moves the view to
        // the end.
        viewer.appendText("\r\n");
        QCOMPARE(bar->value(), 0);
        viewer.appendText("more\n");
        QCOMPARE(bar->value(), bar->maximum());
    }

    void keepsTheNewestThousandBlocks()
    {
        ProcessViewer viewer(nullptr);
        for (int i = 0; i < 1005; ++i)
            viewer.appendText(QString("line %1\n").arg(i));
        QTextDocument* document = viewer.document();
        QCOMPARE(document->blockCount(), 1000);
        QCOMPARE(document->firstBlock().text(), QString("line 6"));
        QCOMPARE(document->lastBlock().text(), QString());
        QCOMPARE(document->lastBlock().previous().text(), QString("line 1004"));
        // QTextDocument turns its undo history off when a maximum block count is set.
        QVERIFY(!document->isUndoRedoEnabled());
    }

    void highlightsTheLevelWord_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("formats");
        const QString black = "#000000", white = "#ffffff";
        // Builds the same "start length fg bg" form as paintedFormats. The time stamp has 12
        // characters and a blank follows, so the level word starts at 13 in the stamped rows.
        const auto colours = [](int start, int length, const QString& fg, const QString& bg) {
            return QString("%1 %2 %3 %4").arg(start).arg(length).arg(fg, bg);
        };
        QTest::newRow("Fatal") << "12:00:00:000 Fatal :0 - x" << colours(13, 5, white, "#800000");
        QTest::newRow("Critical") << "12:00:00:000 Critical :0 - x" << colours(13, 8, white, "#ff0000");
        QTest::newRow("Warning") << "12:00:00:000 Warning x" << colours(13, 7, black, "#ffff00");
        QTest::newRow("Info") << "12:00:00:000 Info :0 - x" << colours(13, 4, white, "#0000ff");
        QTest::newRow("Debug") << "12:00:00:000 Debug :0 - x" << colours(13, 5, black, white);
        // The logger writes the level in upper case.
        QTest::newRow("FATAL") << "12:00:00:000 FATAL Foo::bar:5 - x" << colours(13, 5, white, "#800000");
        QTest::newRow("CRITICAL") << "12:00:00:000 CRITICAL Foo::bar:5 - x" << colours(13, 8, white, "#ff0000");
        QTest::newRow("WARNING") << "12:00:00:000 WARNING Foo::bar:5 - x" << colours(13, 7, black, "#ffff00");
        QTest::newRow("INFO") << "12:00:00:000 INFO Foo::bar:5 - x" << colours(13, 4, white, "#0000ff");
        QTest::newRow("lower case") << "12:00:00:000 warning x" << colours(13, 7, black, "#ffff00");
        QTest::newRow("bar and blank before") << "| Info x" << colours(2, 4, white, "#0000ff");
        QTest::newRow("tab before") << "\tFatal x" << colours(1, 5, white, "#800000");
        QTest::newRow("word at line start") << "Critical: x" << colours(0, 8, white, "#ff0000");
        // From here on nothing may be painted: the word must stand alone, have only a time stamp,
        // bar or blanks before it, and be followed by something on the same line.
        QTest::newRow("Warnings") << "12:00:00:000 Warnings x" << "none";
        QTest::newRow("hyphen before") << "-Info x" << "none";
        QTest::newRow("word later in the line") << "server Info x" << "none";
        QTest::newRow("word ends the line") << "12:00:00:000 Info" << "none";
    }
    void highlightsTheLevelWord()
    {
        QFETCH(QString, line);
        QFETCH(QString, formats);
        QCOMPARE(paintedFormats(line), formats);
    }

    void showsEventAndPanelLogLines()
    {
        ProcessViewer viewer(nullptr);
        viewer.appendMessage(LogLevel::Info, "Process started.");
        // Without the multiline option "^" matches only at the very start, so the message must be
        // the whole text of the viewer.
        QVERIFY(viewer.toPlainText().contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d INFO :0 - Process started.\n$")));
        viewer.clear();
        // Nothing is passed to the viewer here: the line has to reach it through Qt's message
        // output, and before the next statement, as no event loop runs in between.
        qWarning() << "panel line";
        QVERIFY(viewer.toPlainText().contains(QRegularExpression(" WARNING \\S+:\\d+ - panel line\n$")));
        // value(0) yields a default range when nothing is painted, so a missing colour fails the
        // comparison instead of reading past the list. The clear() above makes this line the first
        // block.
        QCOMPARE(viewer.document()->firstBlock().layout()->formats().value(0).format.background().color(),
                 QColor(Qt::yellow));
    }

    void showsTheProcessLifeCycle()
    {
        ProcessViewer viewer(nullptr);
        // Created on the heap so that the test can delete it while the viewer is alive and see the
        // closing line.
        auto* process = new QProcess;
        viewer.setProcess(process);
        process->start("/bin/sh", {"-c", "printf 'out line\\n'; printf 'err line\\n' >&2; exit 3"});
        QVERIFY(process->waitForStarted());
        QVERIFY(waitForText(viewer, "Process finished. Exit code: 3."));
        const QString text = viewer.toPlainText();
        // Each part is looked for on its own, since standard output and standard error are
        // separate channels with no fixed order between them.
        for (const char* part : {"DEBUG :0 - Process state changed to Starting.\n", "INFO :0 - Process started.\n",
                                    "DEBUG :0 - Process state changed to Running.\n", "out line\n", "err line\n",
                                    "DEBUG :0 - Process state changed to NotRunning.\n",
                                    "DEBUG :0 - Process finished. Exit code: 3.\n"})
            QVERIFY2(text.contains(part), qPrintable(QString(part) + " not in:\n" + text));
        delete process;
        QVERIFY(viewer.toPlainText().endsWith("DEBUG :0 - Process destroyed.\n"));
    }

    void showsACrashInDarkRed()
    {
        ProcessViewer viewer(nullptr);
        QProcess process;
        viewer.setProcess(&process);
        // "$$" is the shell's own process id, so the started process itself dies from the signal.
        process.start("/bin/sh", {"-c", "kill -SEGV $$"});
        // On Unix QProcess gives the signal number as the exit code of a crashed process, and
        // SIGSEGV is 11.
        QVERIFY(waitForText(viewer, "Process crashed. Exit code: 11."));
        QVERIFY(viewer.toPlainText().contains("CRITICAL :0 - ProcessError: "));
        QVERIFY(viewer.toPlainText().contains(" (Crashed)\n"));
        for (QTextBlock block = viewer.document()->firstBlock(); block.isValid(); block = block.next())
        {
            if (!block.text().contains("Process crashed."))
                continue;
            const QTextLayout::FormatRange range = block.layout()->formats().value(0);
            // Cutting the painted range out of the line proves that the colour covers the level
            // word and nothing else.
            QCOMPARE(block.text().mid(range.start, range.length), QString("FATAL"));
            QCOMPARE(range.format.background().color(), QColor(Qt::darkRed));
            QCOMPARE(range.format.foreground().color(), QColor(Qt::white));
            return;
        }
        QFAIL("no crash line");
    }

    void showsAFailedStart()
    {
        ProcessViewer viewer(nullptr);
        QProcess process;
        viewer.setProcess(&process);
        // The path lies in the fresh temporary directory, where no such file was created, so the
        // start must fail.
        process.start(m_home.filePath("missing-program"), QStringList());
        QVERIFY(waitForText(viewer, "(FailedToStart)\n"));
        const QString text = viewer.toPlainText();
        QVERIFY(text.contains("CRITICAL :0 - ProcessError: "));
        QVERIFY(text.contains("Process state changed to Starting."));
        QVERIFY(text.contains("Process state changed to NotRunning."));
        // The process passes through Starting and back to NotRunning without ever having run, so
        // the started line must be absent.
        QVERIFY(!text.contains("Process started."));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
KORVEL_GUI_TEST_CLASS(tst_ProcessViewer)
#include "tst_processviewer.moc"
