#pragma once

// The crash handler of the programs: hands the crash text to the logger as a critical message
// of the category "crash", which makes the application logger write a crash-report file.
// Called in the faulting thread.

#include <QString>

class CoreCrashReporter
{
public:
    static void onCrashReport(const QString& text);
};
