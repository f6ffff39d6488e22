#pragma once

// What the copy of the panel started after a crash does (CrashReportLauncher): it reads the
// crash text back out of the crash-report file, adds the technical information gathered here
// and shows the "Fatal Error" dialog until the user closes it. GUI thread only.

#include <QByteArray>
#include <QString>

class CrashReportViewer
{
public:
    // Test hooks: once the dialog is shown, its text is written to the file the first variable
    // names; then, when the second is set, the report is saved to the path it names.
    static inline const char* const TestTextFileVariable = "KORVEL_SERVER_GUI_TEST_CRASH_DIALOG_TEXT";
    static inline const char* const TestSaveToVariable = "KORVEL_SERVER_GUI_TEST_CRASH_DIALOG_SAVE_TO";

    // The crash text of a crash-report file's content: what follows the logger's header of the
    // full report; the whole content when only the fault handler's minimal report got written.
    static QString crashTextOf(const QByteArray& reportFileContent);

    // Shows the dialog for the report in `reportFile` modally; returns when it is closed.
    static void exec(const QString& reportFile);
};
