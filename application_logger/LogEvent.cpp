/*
 * Turns a stored message into the text that stands in a log line. logLine() joins the local time,
 * the level name, the short method name, the line number and the text, then strips the "[pre]"
 * markers. Both the short name and the finished line are computed on first request and kept in
 * mutable members. The formatted second is kept per thread, across events.
 */
#include "LogEvent.h"

#include <qtaux_core/prime/FunctionName.h>

#include <ctime>

namespace
{
// "hh:mm:ss" of the local time of a second; localtime_r is the costly part of a log line, and
// most lines fall into the same second as the one before them on the same thread.
void appendLocalTime(QByteArray& out, qint64 utcMillis)
{
    thread_local qint64 cachedSecond = -1;
    thread_local char cachedText[9] = {};

    // Rounds down for times before 1970 too, so millis stays within 0..999: -1 gives second -1 and
    // 999 ms, where plain division would give 0 and -1.
    const qint64 second = utcMillis >= 0 ? utcMillis / 1000 : (utcMillis - 999) / 1000;
    const int millis = int(utcMillis - second * 1000);
    if (second != cachedSecond) {
        const std::time_t t = std::time_t(second);
        std::tm local{};
        localtime_r(&t, &local);
        std::snprintf(cachedText, sizeof cachedText, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        cachedSecond = second;
    }
    // The length 8 leaves out the terminating zero that snprintf puts in the ninth byte.
    out.append(cachedText, 8);
    // Fixed width with leading zeros: 57 ms becomes ":057".
    const char ms[4] = {':', char('0' + millis / 100), char('0' + millis / 10 % 10), char('0' + millis % 10)};
    out.append(ms, 4);
}

void removeAll(QByteArray& line, QByteArrayView marker)
{
    if (line.contains(marker))
        line.replace(marker, QByteArrayView());
}
}

LogEvent::LogEvent(LogLevel level, const QString& category, const QString& file, const QString& function,
                   qint32 line, const QString& text, qint64 timeUtcMillis)
    : m_isNull(false)
    , m_level(level)
    , m_category(category)
    , m_file(file)
    , m_function(function)
    , m_line(line)
    , m_text(text)
    , m_timeUtcMillis(timeUtcMillis)
{
}

QString LogEvent::shortMethodName() const
{
    // A flag marks the cache as filled, because an empty short name is a valid result for an event
    // without a function.
    if (!m_hasShortMethodName) {
        if (!m_function.isEmpty())
            m_shortMethodName = FunctionName::lastParts(FunctionName::qualified(m_function.toUtf8().constData()), 2);
        m_hasShortMethodName = true;
    }
    return m_shortMethodName;
}

QByteArray LogEvent::logLine() const
{
    // Emptiness can serve as the mark here, since a finished line holds at least the time and its
    // separators.
    if (m_logLine.isEmpty()) {
        QByteArray line;
        const QByteArray text = m_text.toUtf8();
        line.reserve(text.size() + 64);
        appendLocalTime(line, m_timeUtcMillis);
        line.append(' ');
        line.append(m_level.upperCaseName().toLatin1());
        line.append(' ');
        line.append(shortMethodName().toUtf8());
        line.append(':');
        line.append(QByteArray::number(m_line));
        line.append(" - ");
        line.append(text);
        // The markers go from the finished line only; text() still returns them.
        removeAll(line, "[pre]");
        removeAll(line, "[/pre]");
        m_logLine = line;
    }
    return m_logLine;
}
