// The server program: files it makes are private from the first statement on, crashes are
// reported through the logger, and the event loop runs under the execution monitor.
#include <korvel_server_app/KorvelServerApp.h>
#include <korvel_server_app/OnlineBackupRequests.h>

#include <execution_monitor/CoreCrashReporter.h>
#include <execution_monitor/ExecutionMonitor.h>

#include <qtaux_core/misc/PrivateFiles.h>

int main(int argc, char** argv)
{
    OnlineBackupRequests::blockRequestSignal();
    PrivateFiles::restrictNewFiles();
    ExecutionMonitor::setCrashHandler(&CoreCrashReporter::onCrashReport);
    KorvelServerApp application(argc, argv);
    return KorvelServerApp::runMonitored([] { return QCoreApplication::exec(); });
}
