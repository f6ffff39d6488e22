/*
 * Turns a crash-report file into a modal dialog. exec reads the file, crashTextOf cuts off the
 * logger's header, and the rest goes through reportText into the dialog. A file that cannot be
 * opened still brings up the dialog, with the reason as its text. The test hooks are queued, so
 * they run inside the dialog's own event loop.
 */
#include "CrashReportViewer.h"

#include <error_report/CrashReportDialogImpl.h>
#include <error_report/ErrorReportEditWidget.h>

#include <QDebug>
#include <QFile>
#include <QTextEdit>
#include <QTimer>

namespace
{
// The start of the full report in a crash-report file (the application logger's layout): the
// header line, a blank line, four lines of time, name, version and platform, a blank line.
const QByteArray kFullReportHeader = "Please, send this crash report to application manufacturer.\r\n\r\n";
const QByteArray kLastHeaderLine = "\r\nPlatform: ";
const QByteArray kHeaderEnd = "\r\n\r\n";

void runTestHooks(error_report_impl::CrashReportDialogImpl* dialog)
{
    const QString textFile = qEnvironmentVariable(CrashReportViewer::TestTextFileVariable);
    // An unset variable reads as an empty string, so each hook does nothing unless its variable is
    // set.
    if (!textFile.isEmpty())
    {
        QFile file(textFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(dialog->editWidget()->textEdit()->toPlainText().toUtf8());
    }
    const QString saveTo = qEnvironmentVariable(CrashReportViewer::TestSaveToVariable);
    if (!saveTo.isEmpty())
        dialog->editWidget()->saveTo(saveTo);
}
}

QString CrashReportViewer::crashTextOf(const QByteArray& content)
{
    // The search runs from the end, so content with several full reports yields the text of the
    // last one.
    const qsizetype header = content.lastIndexOf(kFullReportHeader);
    if (header < 0)
        return QString::fromUtf8(content);
    // The search starts behind the header line, whose own blank line would otherwise pass for the
    // end of the header. After "Platform: X", a blank line and "abort", the result is "abort".
    const qsizetype platform = content.indexOf(kLastHeaderLine, header + kFullReportHeader.size());
    const qsizetype end = platform < 0 ? -1 : content.indexOf(kHeaderEnd, platform + kLastHeaderLine.size());
    if (end < 0)
        return QString::fromUtf8(content);
    return QString::fromUtf8(content.mid(end + kHeaderEnd.size()));
}

void CrashReportViewer::exec(const QString& reportFile)
{
    QFile file(reportFile);
    QString crashText;
    if (file.open(QIODevice::ReadOnly))
    {
        crashText = crashTextOf(file.readAll());
    }
    else
    {
        qWarning() << "The crash report could not be read:" << reportFile << file.errorString();
        crashText = QString("The crash report \"%1\" could not be read: %2").arg(reportFile, file.errorString());
    }
    auto* dialog = new error_report_impl::CrashReportDialogImpl(CrashReportDialog::reportText(crashText), nullptr);
    // The timer can fire only once exec below runs the event loop. With the dialog as context, the
    // call is dropped if the dialog goes first.
    QTimer::singleShot(0, dialog, [dialog] { runTestHooks(dialog); });
    dialog->exec();
}
