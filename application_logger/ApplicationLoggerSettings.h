#pragma once

// What the application logger writes, where and how much: a plain value, copied in and out of
// the logger. A record built from values always holds sizes and counts inside their clamps;
// only the default (null) record is left unclamped.

#include <application_logger/LogLevel.h>

#include <QString>

class ApplicationLoggerSettings
{
public:
    static constexpr qint64 kMinLogFileSize = 1024 * 1024;
    static constexpr qint64 kMaxLogFileSize = 1024 * 1024 * 1024;
    static constexpr qint32 kMinLogFileCount = 1;
    static constexpr qint32 kMaxLogFileCount = 1024;

    ApplicationLoggerSettings() = default;
    ApplicationLoggerSettings(bool consoleOutput, bool fileOutput, LogLevel level, qint64 maxLogFileSize,
                              qint32 maxLogFileCount, bool filterEnabled, const QString& filters,
                              const QString& logsDir);

    bool isNull() const { return m_isNull; }
    bool consoleOutput() const { return m_consoleOutput; }
    bool fileOutput() const { return m_fileOutput; }
    // A message is accepted when its level number is at most this one.
    LogLevel level() const { return m_level; }
    qint64 maxLogFileSize() const { return m_maxLogFileSize; }
    qint32 maxLogFileCount() const { return m_maxLogFileCount; }
    bool filterEnabled() const { return m_filterEnabled; }
    // One wildcard pattern per line; empty lines and lines starting with "#" are skipped.
    QString filters() const { return m_filters; }
    // Empty: the default folder.
    QString logsDir() const { return m_logsDir; }

    // Compares every field but isNull.
    bool operator==(const ApplicationLoggerSettings& other) const;

private:
    bool m_isNull = true;
    bool m_consoleOutput = false;
    bool m_fileOutput = false;
    LogLevel m_level = LogLevel::Critical;
    qint64 m_maxLogFileSize = 0;
    qint32 m_maxLogFileCount = 0;
    bool m_filterEnabled = false;
    QString m_filters;
    QString m_logsDir;
};
