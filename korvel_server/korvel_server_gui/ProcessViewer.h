#pragma once

// The panel's output view: the server's standard output and error as they come, one line per
// life-cycle event of the server process, and the panel's own log lines, in one stream of at most
// 1000 lines that always scrolls to the newest. Level words are coloured by a Highlighter.
// GUI thread only; log events from other threads arrive queued.

#include <application_logger/LogEvent.h>
#include <application_logger/LogLevel.h>

#include <QPointer>
#include <QProcess>
#include <QTextBrowser>

class Highlighter;

class ProcessViewer : public QTextBrowser
{
public:
    static constexpr int MaximumBlockCount = 1000;

    explicit ProcessViewer(QWidget* parent);
    ~ProcessViewer() override;

    // Once, right after construction; the process is observed, not owned.
    void setProcess(QProcess* process);

    // Runs of line ends collapse into one; text of line ends alone adds nothing.
    void appendText(const QString& text);
    // One event line in the log-line form, never written to the log files.
    void appendMessage(LogLevel level, const QString& text);
    void onLogEvent(const LogEvent& event);

private:
    void onProcessErrorOccurred(QProcess::ProcessError error);
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessReadyReadStandardError();
    void onProcessReadyReadStandardOutput();
    void onProcessStarted();
    void onProcessStateChanged(QProcess::ProcessState state);
    void onProcessDestroyed();

    QPointer<QProcess> m_process;
    Highlighter* m_highlighter = nullptr;
};
