/*
 * Builds a settings value whose limits are forced into range, and compares two such values field
 * by field.
 */
#include "ApplicationLoggerSettings.h"

#include <algorithm>

// Limits out of range are pulled to the nearest bound instead of being refused: a size of 0 is
// stored as 1048576 bytes, a count of 5000 as 1024. Two requests that clamp to the same limits
// therefore compare equal.
ApplicationLoggerSettings::ApplicationLoggerSettings(bool consoleOutput, bool fileOutput, LogLevel level,
                                                     qint64 maxLogFileSize, qint32 maxLogFileCount,
                                                     bool filterEnabled, const QString& filters,
                                                     const QString& logsDir)
    : m_isNull(false)
    , m_consoleOutput(consoleOutput)
    , m_fileOutput(fileOutput)
    , m_level(level)
    , m_maxLogFileSize(std::clamp(maxLogFileSize, kMinLogFileSize, kMaxLogFileSize))
    , m_maxLogFileCount(std::clamp(maxLogFileCount, kMinLogFileCount, kMaxLogFileCount))
    , m_filterEnabled(filterEnabled)
    , m_filters(filters)
    , m_logsDir(logsDir)
{
}

bool ApplicationLoggerSettings::operator==(const ApplicationLoggerSettings& other) const
{
    // The null flag needs no term here: a default record holds size 0, which a built record cannot
    // have, so the two differ anyway.
    return m_consoleOutput == other.m_consoleOutput && m_fileOutput == other.m_fileOutput
        && m_level == other.m_level && m_maxLogFileSize == other.m_maxLogFileSize
        && m_maxLogFileCount == other.m_maxLogFileCount && m_filterEnabled == other.m_filterEnabled
        && m_filters == other.m_filters && m_logsDir == other.m_logsDir;
}
