#pragma once

// The operating system's name and the names of all running processes, in the order the system
// lists them, duplicates kept. A copyable value; null when the processes cannot be listed.

#include <QString>
#include <QStringList>

struct ProcessListResult
{
    bool m_isNull = true;
    QString m_osName;
    QStringList m_processNames;

    ProcessListResult() = default;
    ProcessListResult(const QString& osName, const QStringList& processNames)
        : m_isNull(false), m_osName(osName), m_processNames(processNames)
    {
    }
};
