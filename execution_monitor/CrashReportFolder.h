#pragma once

// The folder crash reports go to, held open from start-up, and the report file of a crash in
// progress. A fault handler may run while the allocator's lock is held by the faulting code, so
// it can neither allocate nor format through Qt: the folder is opened while the program is still
// healthy (the application logger prepares its crash-report folder), and a crash then creates
// its file with openat(2) alone. The execution monitor's fault handler creates the file and
// writes the minimal report into it; the logger appends the full report to the same file.
//
// Report files are named "crash-dd-MM-yyyy-hh-mm-ss.log" after the UTC time; a name that is taken
// gets "_001", "_002", ... before ".log". A report never reuses or truncates an existing file,
// and is created with mode 0600.
//
// prepare may be called on any thread at any time (it replaces the folder atomically); the other
// operations act on the calling thread's pending report.

#include <QString>

class CrashReportFolder
{
public:
    // Opens `folderPath` (an existing folder) for the reports to come, instead of the one given
    // before, and keeps one spare descriptor from the first call on, so that a process that ran
    // out of descriptors can still create its report. False when the folder cannot be opened.
    static bool prepare(const QString& folderPath);
    // The prepared folder's path, empty before a successful prepare.
    static QString folderPath();

    // Creates the report file of a crash in the calling thread and keeps it as the thread's pending
    // report. -1 without a prepared folder or when no file could be created. Async-signal-safe.
    static int createPendingReport();

    // Hands over the calling thread's pending report (the caller closes it) and its file name;
    // -1 when there is none.
    static int takePendingReport(QString* fileName);
    // The file name of the last report the calling thread created, also after it was handed over;
    // empty before any. Async-signal-safe.
    static const char* lastReportName();

    // A new report file outside any crash (the caller closes it), with its file name; -1 when none
    // could be created.
    static int createReport(QString* fileName);
};
