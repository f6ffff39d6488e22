#pragma once

// Severity of a log message; a lower number is more severe. A plain value, safe on any thread.
// Any number can be held; only 0..4 have names, others are named by their number.

#include <QList>
#include <QString>

#include <compare>

class LogLevel
{
public:
    enum Value : qint32 { Fatal = 0, Critical = 1, Warning = 2, Info = 3, Debug = 4 };

    constexpr LogLevel() = default;
    constexpr LogLevel(Value value) : m_value(value) {}
    constexpr explicit LogLevel(qint32 value) : m_value(value) {}

    constexpr qint32 value() const { return m_value; }

    // "Fatal" .. "Debug"; any other number comes back in decimal after a critical message.
    QString name() const;
    // The name in upper case, as it stands in a log line.
    QString upperCaseName() const;

    // Fatal first.
    static QList<LogLevel> allValues();

    friend constexpr bool operator==(LogLevel, LogLevel) = default;
    friend constexpr auto operator<=>(LogLevel a, LogLevel b) { return a.m_value <=> b.m_value; }

private:
    qint32 m_value = Fatal;
};
