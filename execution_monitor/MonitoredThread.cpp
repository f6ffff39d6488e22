/*
 * Passes the base class's run, which is the event loop, to execute and ignores its result.
 */
#include "MonitoredThread.h"

#include "ExecutionMonitor.h"

MonitoredThread::MonitoredThread(QObject* parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("MonitoredThread"));
}

void MonitoredThread::run()
{
    ExecutionMonitor::execute([this] { QThread::run(); });
}

#include "moc_MonitoredThread.cpp"
