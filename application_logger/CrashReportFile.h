#pragma once

// Writes one crash-report file. Called from the crash path, possibly inside a signal handler on
// a nearly exhausted thread: it takes no lock and goes straight to open(2) and write(2), so a
// report reaches the disk even when the logger's mutex is held or Qt's file layer is broken.
// The header's platform name is read once, at startup, because reading it touches files; one
// descriptor is held in reserve from then on, so a process that crashed for want of descriptors
// can still write its report.

#include <QString>

namespace application_logger_impl
{
class CrashReportFile
{
public:
    // Reads what the header needs and reserves the descriptor. Called at logger start.
    static void prepare();

    // Writes the header and `crashText` to `path` (created with mode 0600, truncated).
    // False when the file could not be opened or written.
    static bool write(const QString& path, const QString& crashText);
};
}
