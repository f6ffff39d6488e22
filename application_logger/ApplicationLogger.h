#pragma once

// The one process-wide sink of all diagnostic output: once instance() has run, every Qt message
// of the program passes through it and is written, as one line, to the console, to a rotating
// set of log files and to an in-memory tail of recent output, and then offered as a LogEvent.
// A critical message of the category "crash" also writes a crash-report file (appended to the
// minimal report the execution monitor's fault handler wrote into it, after a fault).
//
// Folders are created owner-only (0700), log and crash-report files 0600; each setSettings, the
// first at construction, takes group and other bits off the folders and the logger's own files
// (with a warning naming each), so an open mode left by an older version does not survive a start.
// A log folder that also holds other files is shared and keeps its mode; only its log files change.
//
// Any thread may log and call the accessors. logEvent is emitted on the logging thread while the
// logger's mutex is held: direct receivers must be quick and their own messages do not come back
// into the logger.

#include <application_logger/ApplicationLoggerSettings.h>
#include <application_logger/LogEvent.h>

#include <QDir>
#include <QFileInfoList>
#include <QObject>

class ApplicationLogger : public QObject
{
    Q_OBJECT

public:
    // Created on first call (thread-safe), destroyed at process exit.
    static ApplicationLogger* instance();

    virtual ApplicationLoggerSettings settings() const = 0;
    virtual void setSettings(const ApplicationLoggerSettings& settings) = 0;
    // "crash-" + the current UTC time as "dd-MM-yyyy-hh-mm-ss" + ".log".
    virtual QString newCrashReportFileName() const = 0;
    virtual void removeAllCrashReports() = 0;
    // The newest retained output, at most `maxBytes` bytes of whole lines (all of it when
    // `maxBytes` is negative).
    virtual QString logTail(int maxBytes) const = 0;
    // The logger's own log files in logsDir(), oldest first.
    virtual QFileInfoList logFiles() const = 0;
    // The ".log" files in crashReportsDir(), oldest first.
    virtual QFileInfoList crashReportFiles() const = 0;
    // The given log folder, else "logs" under the application-data folder, else the current one;
    // created when missing.
    virtual QDir logsDir() const = 0;
    // "crash_reports" under the application-data folder, else under the XDG state folder
    // ($XDG_STATE_HOME or ~/.local/state, then organization and application); created when
    // missing. Never the current folder: when neither can be created, reports are not written.
    virtual QDir crashReportsDir() const = 0;

Q_SIGNALS:
    void logEvent(const LogEvent& event);

protected:
    using QObject::QObject;
};
