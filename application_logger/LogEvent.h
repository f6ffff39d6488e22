#pragma once

// One accepted or offered log message, as the logger sees it: level, source location, text and
// time. A value; copies share their caches. The caches are filled on first use, so an event that
// is read from several threads must have shortMethodName() and logLine() called once before it
// is shared (the logger does this before it emits the event).

#include <application_logger/LogLevel.h>

#include <QByteArray>
#include <QMetaType>
#include <QString>

class LogEvent
{
public:
    // The null event: level Fatal, every text empty.
    LogEvent() = default;
    LogEvent(LogLevel level, const QString& category, const QString& file, const QString& function, qint32 line,
             const QString& text, qint64 timeUtcMillis);

    bool isNull() const { return m_isNull; }
    LogLevel level() const { return m_level; }
    QString category() const { return m_category; }
    QString file() const { return m_file; }
    // The compiler's full signature, e.g. "void ns::Foo::bar(int)"; empty without source location.
    QString function() const { return m_function; }
    qint32 line() const { return m_line; }
    QString text() const { return m_text; }
    qint64 timeUtcMillis() const { return m_timeUtcMillis; }

    // The last two "::" parts of the qualified function name: "Foo::bar".
    QString shortMethodName() const;
    // "hh:mm:ss:zzz LEVEL Foo::bar:57 - text" in UTF-8, local time, without line end.
    QByteArray logLine() const;

private:
    bool m_isNull = true;
    LogLevel m_level = LogLevel::Fatal;
    QString m_category;
    QString m_file;
    QString m_function;
    qint32 m_line = 0;
    QString m_text;
    qint64 m_timeUtcMillis = 0;

    mutable bool m_hasShortMethodName = false;
    mutable QString m_shortMethodName;
    mutable QByteArray m_logLine;
};

Q_DECLARE_METATYPE(LogEvent)
