#include <persistent_data_entities/DateTimeDuration.h>

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/serialization/ByteArrayReader.h>

#include <QDateTime>
#include <QDebug>

namespace
{
constexpr qsizetype serializedSize = 16;
}

DateTimeDuration DateTimeDuration::fromByteArray(const QByteArray& serializedForm)
{
    if (serializedForm.isEmpty())
        return {};
    if (serializedForm.size() != serializedSize) {
        qCritical() << "Wrong serializedForm.length()" << serializedForm.size();
        return {};
    }
    ByteArrayReader reader(serializedForm);
    const qint64 dateTimeUtcMillis = reader.readInt64();
    const qint64 durationMillis = reader.readInt64();
    return DateTimeDuration(dateTimeUtcMillis, durationMillis);
}

QByteArray DateTimeDuration::toByteArray() const
{
    QByteArray bytes;
    if (m_isNull)
        return bytes;
    bytes.reserve(serializedSize);
    ByteArrayUtil::appendInt64(bytes, m_dateTimeUtcMillis);
    ByteArrayUtil::appendInt64(bytes, m_durationMillis);
    return bytes;
}

QString DateTimeDuration::toDebugString() const
{
    if (m_isNull)
        return QStringLiteral("DateTimeDuration[Null]");
    const QString local = QDateTime::fromMSecsSinceEpoch(m_dateTimeUtcMillis, Qt::UTC)
                              .toLocalTime()
                              .toString(Qt::TextDate);
    return QStringLiteral("DateTimeDuration[m_dateTimeUtcMillis=") + QString::number(m_dateTimeUtcMillis)
        + QStringLiteral(" (") + local + QStringLiteral("), m_durationMillis=")
        + QString::number(m_durationMillis) + QLatin1Char(']');
}
