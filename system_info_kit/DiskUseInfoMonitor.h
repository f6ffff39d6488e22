#pragma once

// The latest disk sample of one path, kept on the main thread. Monitors of one path share one
// sampling thread, which runs while any of them exists. The record is null until the first
// sample arrives, and for a missing path. Main thread only.

#include <system_info_kit/DiskUseInfo.h>

#include <QObject>

class DiskUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static DiskUseInfoMonitor* create(const QString& path, QObject* parent);

    QString path() const { return m_path; }
    virtual DiskUseInfo diskUseInfo() const = 0;

Q_SIGNALS:
    void changed();

protected:
    DiskUseInfoMonitor(const QString& path, QObject* parent);

private:
    QString m_path;
};
