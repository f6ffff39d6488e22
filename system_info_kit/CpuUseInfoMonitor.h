#pragma once

// The latest CPU sample, kept on the main thread. While at least one monitor exists, the one
// sampling thread of the process takes a sample a second; `changed` follows each delivered one.
// The record is null until the first sample arrives. Main thread only.

#include <system_info_kit/CpuUseInfo.h>

#include <QObject>

class CpuUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static CpuUseInfoMonitor* create(QObject* parent);

    virtual CpuUseInfo cpuUseInfo() const = 0;

Q_SIGNALS:
    void changed();

protected:
    explicit CpuUseInfoMonitor(QObject* parent) : QObject(parent) {}
};
