#include <qtaux_core/prime/TimeRange.h>

#include <QDateTime>
#include <QLocale>

namespace
{
QString utcText(qint64 utcMillis)
{
    // The C locale gives the English month names whatever the system language.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(utcMillis, Qt::UTC),
                                 QStringLiteral("MMM d, yyyy HH:mm:ss"));
}
}

TimeRange::TimeRange(qint64 fromUtcMillis, qint64 toUtcMillis)
    : m_isNull(false), m_fromUtcMillis(fromUtcMillis), m_toUtcMillis(toUtcMillis)
{
}

QString TimeRange::toString() const
{
    return utcText(m_fromUtcMillis) + QStringLiteral(" - ") + utcText(m_toUtcMillis);
}
