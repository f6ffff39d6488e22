#pragma once

// A QThread whose event loop runs under ExecutionMonitor::execute: a fault in any slot run by
// the loop ends the process with a crash report naming the thread ("MonitoredThread" unless
// the object name is changed). Use it as a QThread: move workers to it and start it.

#include <QThread>

class MonitoredThread : public QThread
{
    Q_OBJECT

public:
    explicit MonitoredThread(QObject* parent = nullptr);

protected:
    void run() override;
};
