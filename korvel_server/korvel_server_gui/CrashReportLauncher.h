#pragma once

// Starts a fresh copy of the panel to show the report of a crash: the crashed process runs its
// crash handler inside a fault handler, where no dialog can be shown, and dies by the fault's
// signal right after. Everything the start needs (the program's path, the crash-report folder,
// the arguments) is prepared while the program is healthy; launch uses system calls only.
//
// prepare runs once on the GUI thread, after the logger has prepared its crash-report folder and
// before other threads run; launch runs on the faulting thread.

class CrashReportLauncher
{
public:
    // The hidden option that makes the panel show the crash report of the file that follows it.
    static inline const char* const ShowCrashReportOption = "--show-crash-report";

    static void prepare();
    // Starts the copy for the calling thread's latest crash report and returns at once; nothing
    // when prepare has not run or no report was written.
    static void launch();
};
