/*
 * Merges process output, process events and log events into one text document. Output goes
 * straight to appendText; process events go through appendMessage, which wraps them in a LogEvent
 * for onLogEvent, the same slot that takes the logger's signal. Everything thus ends in
 * appendText, the one place that normalises line ends, drops old lines and scrolls. The
 * Highlighter is attached to the same document and colours the text as it arrives.
 */
#include "ProcessViewer.h"

#include "Highlighter.h"

#include <application_logger/ApplicationLogger.h>

#include <QDateTime>
#include <QFontDatabase>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace
{
// Gives the key of a Qt meta-enum value, so QProcess::Crashed becomes "Crashed". A value without a
// key gives an empty string.
template<typename Enum>
QString keyName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}
}

ProcessViewer::ProcessViewer(QWidget* parent) : QTextBrowser(parent)
{
    connect(ApplicationLogger::instance(), &ApplicationLogger::logEvent, this, &ProcessViewer::onLogEvent);
    // An undo history would keep the lines that appendText removes, and memory would grow despite
    // the line limit.
    document()->setUndoRedoEnabled(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QFont documentFont = font();
    // Only the family changes to fixed width; the size and the other attributes come from the
    // widget's font.
    documentFont.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    document()->setDefaultFont(documentFont);
    m_highlighter = new Highlighter(this);
    m_highlighter->setDocument(document());
}

ProcessViewer::~ProcessViewer() = default;

void ProcessViewer::setProcess(QProcess* process)
{
    m_process = process;
    // Connections are added and none is dropped, so a second call with the same process would show
    // its event lines twice.
    connect(process, &QProcess::errorOccurred, this, &ProcessViewer::onProcessErrorOccurred);
    connect(process, &QProcess::finished, this, &ProcessViewer::onProcessFinished);
    connect(process, &QProcess::readyReadStandardError, this, &ProcessViewer::onProcessReadyReadStandardError);
    connect(process, &QProcess::readyReadStandardOutput, this, &ProcessViewer::onProcessReadyReadStandardOutput);
    connect(process, &QProcess::started, this, &ProcessViewer::onProcessStarted);
    connect(process, &QProcess::stateChanged, this, &ProcessViewer::onProcessStateChanged);
    connect(process, &QObject::destroyed, this, &ProcessViewer::onProcessDestroyed);
}

void ProcessViewer::appendText(const QString& text)
{
    // Any mix of carriage returns and line feeds counts as one run: "a\r\n\r\nb" becomes "a\nb".
    static const QRegularExpression lineEnds("(\r|\n)+");
    QString normalized = text;
    normalized.replace(lineEnds, "\n");
    // A line end that meets one already at the end of the view joins that run: line ends
    // alone add nothing, and a line end in the next chunk does not make an empty line.
    if (normalized.startsWith('\n') && document()->lastBlock().text().isEmpty())
        normalized.remove(0, 1);
    if (normalized.isEmpty())
        return;
    // A cursor of its own leaves the view's text cursor out of the insertion and the trimming.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(normalized);
    // With 1003 blocks the excess is 3: the selection runs from the start of the first block to
    // the start of the fourth and removes three whole lines. The empty block after a final line
    // end counts too.
    const int excess = document()->blockCount() - MaximumBlockCount;
    if (excess > 0)
    {
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
        cursor.removeSelectedText();
    }
    // Set after the trimming, when the scroll range fits the final text.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ProcessViewer::appendMessage(LogLevel level, const QString& text)
{
    onLogEvent(LogEvent(level, QString(), QString(), QString(), 0, text, QDateTime::currentMSecsSinceEpoch()));
}

void ProcessViewer::onLogEvent(const LogEvent& event)
{
    // The added line end makes whatever comes next start on a new line.
    appendText(QString::fromUtf8(event.logLine()) + '\n');
}

void ProcessViewer::onProcessErrorOccurred(QProcess::ProcessError error)
{
    // The error text must come from the process itself; if that is already gone, only the enum's
    // key is shown.
    const QString errorString = m_process ? m_process->errorString() : QString();
    appendMessage(LogLevel::Critical, QString("ProcessError: %1 (%2)").arg(errorString, keyName(error)));
}

void ProcessViewer::onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // A crash is reported as Fatal so that the highlighter makes it stand out; a normal end gets
    // Debug whatever its exit code.
    if (exitStatus == QProcess::CrashExit)
        appendMessage(LogLevel::Fatal, QString("Process crashed. Exit code: %1.").arg(exitCode));
    else
        appendMessage(LogLevel::Debug, QString("Process finished. Exit code: %1.").arg(exitCode));
}

void ProcessViewer::onProcessReadyReadStandardError()
{
    if (m_process)
        appendText(QString::fromUtf8(m_process->readAllStandardError()));
}

void ProcessViewer::onProcessReadyReadStandardOutput()
{
    if (m_process)
        appendText(QString::fromUtf8(m_process->readAllStandardOutput()));
}

void ProcessViewer::onProcessStarted()
{
    appendMessage(LogLevel::Info, "Process started.");
}

void ProcessViewer::onProcessStateChanged(QProcess::ProcessState state)
{
    appendMessage(LogLevel::Debug, QString("Process state changed to %1.").arg(keyName(state)));
}

void ProcessViewer::onProcessDestroyed()
{
    // Must not touch the process: when destroyed is emitted, its QProcess part has already been
    // torn down.
    appendMessage(LogLevel::Debug, "Process destroyed.");
}
