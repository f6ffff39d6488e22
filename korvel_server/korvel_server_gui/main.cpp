#include "Application.h"
#include "MainWindow.h"

#include <application_logger/ApplicationLogger.h>
#include <execution_monitor/CoreCrashReporter.h>
#include <execution_monitor/ExecutionMonitor.h>
#include <qtaux_core/process_signals/QuitSignalNotifier.h>
#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuard.h>
#include <qtaux_gui/misc/WindowUtil.h>

int main(int argc, char** argv)
{
    // Inside the fault handler only the report file is written; the process then dies by its
    // signal. A modal dialog cannot be run from a signal handler.
    ExecutionMonitor::setCrashHandler([](const QString& crashText) { CoreCrashReporter::onCrashReport(crashText); });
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
    // A log-out, kill or Ctrl+C quits as the tray's "Quit" does, so the server started here stops.
    QuitSignalNotifier quitSignals;
    QObject::connect(&quitSignals, &QuitSignalNotifier::quitRequested, &application, &QCoreApplication::quit);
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
        ExecutionMonitor::execute([&result] { result = QApplication::exec(); });
    }
    return result;
}
