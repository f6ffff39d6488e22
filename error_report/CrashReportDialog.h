#pragma once

// The "Fatal Error" dialog of a crash: the crash text followed by technical information about
// the application, process, hardware, system, active settings profiles and recent log, which the
// user may edit, copy or save. GUI thread, apart from showCrashReport (any monitored thread).

#include <QDialog>

class CrashReportDialog : public QDialog
{
public:
    explicit CrashReportDialog(QWidget* parent);
    ~CrashReportDialog() override;

    // Logs the crash text with the technical information as a crash report and shows it modally;
    // returns when the user has closed the dialog. From another thread it blocks until then.
    static void showCrashReport(const QString& crashText);
    // The dialog's text: the crash text, a blank line and the technical information.
    static QString reportText(const QString& crashText);
    static QString technicalInformation();
};
