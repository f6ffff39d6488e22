/*
 * Maps level numbers to display names through one table, with the decimal number as the fallback
 * for values outside it.
 */
#include "LogLevel.h"

#include <QDebug>

#include <array>

namespace
{
struct LevelNames
{
    const char* name;
    const char* upper;
};

// The level number is the index, so the rows must keep the order of the enum.
constexpr std::array<LevelNames, 5> kNames{{
    {"Fatal", "FATAL"},
    {"Critical", "CRITICAL"},
    {"Warning", "WARNING"},
    {"Info", "INFO"},
    {"Debug", "DEBUG"},
}};

// Refuses negative numbers before they are cast to an unsigned index.
bool isNamed(qint32 value) { return value >= 0 && value < qint32(kNames.size()); }
}

QString LogLevel::name() const
{
    if (isNamed(m_value))
        return QString::fromLatin1(kNames[size_t(m_value)].name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}

QString LogLevel::upperCaseName() const
{
    if (isNamed(m_value))
        return QString::fromLatin1(kNames[size_t(m_value)].upper);
    // Going through name() means an unnamed level is reported here as well; its digits have no
    // upper case.
    return name().toUpper();
}

QList<LogLevel> LogLevel::allValues()
{
    return {Fatal, Critical, Warning, Info, Debug};
}
