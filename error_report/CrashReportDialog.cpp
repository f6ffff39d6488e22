/*
 * Turns a crash text into a full report, passes it to the crash reporter and shows it in a modal
 * dialog. A call from another thread is first moved to the application's thread, where the same
 * function runs again and does the work. The report is composed from system queries, the active
 * profiles and the log, section by section.
 */
#include "CrashReportDialog.h"

#include "CrashReportDialogImpl.h"
#include "ReportText.h"

#include <application_config_core/ApplicationConfig.h>
#include <application_config_core/Profile.h>
#include <application_logger/ApplicationLogger.h>
#include <execution_monitor/CoreCrashReporter.h>
#include <qtaux_core/misc/DistributionChannel.h>
#include <qtaux_core/misc/SystemInfo.h>
#include <qtaux_core/xml_util/XmlContent.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace
{
// Integer division drops the fraction: 3145727 bytes are reported as 2 MB.
constexpr quint64 kBytesPerMegabyte = 1048576;
constexpr int kMaximumLogBytes = 1048576;
}

CrashReportDialog::CrashReportDialog(QWidget* parent) : QDialog(parent) {}

CrashReportDialog::~CrashReportDialog() = default;

void CrashReportDialog::showCrashReport(const QString& crashText)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
    {
        // The blocking connection would deadlock if the caller were already on the application's
        // thread, which the check above rules out. The application's thread must be processing
        // events and must not be waiting for this caller.
        QMetaObject::invokeMethod(application, [crashText] { showCrashReport(crashText); },
                                  Qt::BlockingQueuedConnection);
        // The nested call has already reported and shown the crash; going on would do both twice
        // and create a widget off the GUI thread.
        return;
    }
    const QString text = reportText(crashText);
    // Reported before exec() blocks, so the reporter gets the text as composed, without the user's
    // edits. The dialog is made with new because it deletes itself on close.
    CoreCrashReporter::onCrashReport(text);
    (new error_report_impl::CrashReportDialogImpl(text, nullptr))->exec();
}

QString CrashReportDialog::reportText(const QString& crashText)
{
    return crashText + "\n\n" + technicalInformation();
}

QString CrashReportDialog::technicalInformation()
{
    // The queries run once, before any text is written, so the process and system memory figures
    // below come from the same snapshot.
    const ProcessListResult processes = SystemInfo::processList();
    const CpuNameResult cpu = SystemInfo::cpuName();
    const MemoryInfoResult memory = SystemInfo::memoryInfo();

    error_report_impl::ReportText report;
    report.addTitle("Application Info");
    report.addValue("Application Name", QCoreApplication::applicationName());
    report.addValue("Application Version", QCoreApplication::applicationVersion());
    report.addValue("Distribution Channel", DistributionChannel::channelName());
    report.endSection();

    report.addTitle("Process Info");
    report.addValue("Process Use RAM (MB)", QString::number(memory.m_processWorkingSetBytes / kBytesPerMegabyte));
    report.addValue("Process Binary Translated", cpu.m_processBinaryTranslated ? "true" : "false");
    report.endSection();

    report.addTitle("Hardware Info");
    report.addValue("CPU Name", cpu.m_cpuName);
    report.addValue("System Total RAM (MB)", QString::number(memory.m_totalPhysicalBytes / kBytesPerMegabyte));
    report.addValue("System Free RAM (MB)", QString::number(memory.m_availablePhysicalBytes / kBytesPerMegabyte));
    report.endSection();

    report.addTitle("OS Info");
    report.addValue("OS Name", processes.m_osName);
    report.addValue("OS Processes", processes.m_processNames.join("\r\n"));
    report.endSection();

    report.addTitle("Active Profiles");
    // Without a configuration the section keeps its title and has no entries; endSection() stands
    // outside the block so that each addTitle() has its match.
    if (ApplicationConfig* config = ApplicationConfig::instance())
    {
        for (const Profile* profile : config->activeProfiles())
        {
            report.addValue("----------Profile Name", profile->name());
            XmlContent xml;
            profile->toXml(&xml);
            report.addValue(QString(), xml.content());
        }
    }
    report.endSection();

    report.addTitle("Logs");
    report.addValue(QString(), ApplicationLogger::instance()->logTail(kMaximumLogBytes));
    report.endSection();
    return report.text();
}
