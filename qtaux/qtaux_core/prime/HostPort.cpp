/*
 * Converts between the text form host:port and the value, with the null value as the only sign of
 * a failed parse; a parsed port of 0 still gives a non-null value, which isValid rejects.
 */
#include <qtaux_core/prime/HostPort.h>

#include <qtaux_core/prime/StringUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

HostPort::HostPort(const QString& host, quint16 port) : m_isNull(false), m_host(host), m_port(port)
{
}

HostPort HostPort::fromString(const QString& text)
{
    // In "::1:443" the last colon is at index 3, leaving "::1" and "443".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const QString host = text.left(colon).trimmed();
    if (host.isEmpty())
        return {};
    quint16 port = 0;
    if (!StringUtil::toUInt16(text.mid(colon + 1).trimmed(), &port, 10))
        return {};
    return HostPort(host, port);
}

bool HostPort::isValid() const
{
    return !m_isNull && !m_host.trimmed().isEmpty() && m_port != 0;
}

QString HostPort::toHostPortString() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

QString HostPort::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_host", m_host);
    builder.add("m_port", m_port);
    return builder.toString();
}
