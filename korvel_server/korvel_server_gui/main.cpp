#include "Application.h"
#include "CrashReportLauncher.h"
#include "CrashReportViewer.h"
#include "MainWindow.h"

#include <application_logger/ApplicationLogger.h>
#include <execution_monitor/CoreCrashReporter.h>
#include <execution_monitor/ExecutionMonitor.h>
#include <qtaux_core/misc/PrivateFiles.h>
#include <qtaux_core/process_signals/QuitSignalNotifier.h>
#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuard.h>
#include <qtaux_gui/misc/WindowUtil.h>

#include <QFile>
#include <QTimer>

#include <cstring>

namespace
{
// Test only: a fault on the GUI thread, or on a monitored worker thread, once the event loop runs.
const char* const kSimulateCrashOption = "--simulate-crash";
const char* const kSimulateWorkerCrashOption = "--simulate-worker-crash";

struct HiddenOptions
{
    QString crashReportFile;
    bool simulateCrash = false;
    bool simulateWorkerCrash = false;
};

HiddenOptions hiddenOptionsOf(int argc, char** argv)
{
    HiddenOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], CrashReportLauncher::ShowCrashReportOption) == 0 && i + 1 < argc)
            options.crashReportFile = QFile::decodeName(argv[++i]);
        else if (std::strcmp(argv[i], kSimulateCrashOption) == 0)
            options.simulateCrash = true;
        else if (std::strcmp(argv[i], kSimulateWorkerCrashOption) == 0)
            options.simulateWorkerCrash = true;
    }
    return options;
}

// The copy started after a crash: no instance guard (the crashed panel may still hold it), no
// main window and no server, only the report.
int showCrashReport(int& argc, char** argv, const QString& reportFile)
{
    // A crash of the report itself is only written down, or crashes would start copies for ever.
    ExecutionMonitor::setCrashHandler([](const QString& crashText) { CoreCrashReporter::onCrashReport(crashText); });
    QCoreApplication::setOrganizationName(Application::OrganizationName);
    QCoreApplication::setApplicationName(Application::ApplicationName);
    ApplicationLogger::instance();
    Application application(argc, argv);
    ExecutionMonitor::execute([&reportFile] { CrashReportViewer::exec(reportFile); });
    return 0;
}
}

int main(int argc, char** argv)
{
    PrivateFiles::restrictNewFiles();
    const HiddenOptions options = hiddenOptionsOf(argc, argv);
    if (!options.crashReportFile.isEmpty())
        return showCrashReport(argc, argv, options.crashReportFile);

    // The crash handler runs inside the fault handler, where no dialog can be shown: it writes
    // the report file and starts a fresh copy of the panel that shows it, and the process then
    // dies by its signal.
    ExecutionMonitor::setCrashHandler([](const QString& crashText) {
        CoreCrashReporter::onCrashReport(crashText);
        CrashReportLauncher::launch();
    });
    QCoreApplication::setOrganizationName(Application::OrganizationName);
    QCoreApplication::setApplicationName(Application::ApplicationName);

    SingleApplicationInstanceGuard* guard = SingleApplicationInstanceGuard::instance();
    if (guard->isSecondaryInstance())
    {
        guard->sendMessage("wake_up!");
        return 0;
    }
    ApplicationLogger::instance();

    Application application(argc, argv);
    CrashReportLauncher::prepare();
    // A log-out, kill or Ctrl+C quits as the tray's "Quit" does, so the server started here stops.
    QuitSignalNotifier quitSignals;
    QObject::connect(&quitSignals, &QuitSignalNotifier::quitRequested, &application, &Application::quitNow);
    QObject::connect(
        guard, &SingleApplicationInstanceGuard::messageFromSecondary, &application,
        [](const QByteArray& message) {
            if (message != "wake_up!")
                return;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (dynamic_cast<MainWindow*>(widget))
                    WindowUtil::showAndActivate(widget);
        },
        Qt::QueuedConnection);

    int result = 0;
    {
        MainWindow mainWindow;
        if (options.simulateCrash)
            QTimer::singleShot(0, &application, &ExecutionMonitor::simulateCrashInCurrentThread);
        if (options.simulateWorkerCrash)
            QTimer::singleShot(0, &application, &ExecutionMonitor::simulateCrashInWorkerThread);
        ExecutionMonitor::execute([&result] { result = QApplication::exec(); });
    }
    return result;
}
