#pragma once

// Writes the full crash report. Called from the crash path, possibly inside a signal handler on
// a nearly exhausted thread: it takes no lock and goes straight to write(2), so a report reaches
// the disk even when the logger's mutex is held or Qt's file layer is broken. The file comes from
// CrashReportFolder: the one the fault handler created for its minimal report, or a new one.
// The header's platform name is read once, at startup, because reading it touches files.

#include <QString>

namespace application_logger_impl
{
class CrashReportFile
{
public:
    // Reads what the header needs. Called at logger start.
    static void prepare();

    // Writes the header and `crashText` at the end of `fd`. False when not all of it was written.
    static bool write(int fd, const QString& crashText);
};
}
