/*
 * Writes a cookie as the value of a Set-Cookie header and finds cookies by name in a list.
 * Attributes still at their defaults are left out, so name "a" with value "1" and nothing else set
 * gives "a=1;".
 */
#include "HttpCookie.h"

#include <QLocale>

HttpCookie::HttpCookie(const QString& name, const QString& value) : m_isNull(false), m_name(name), m_value(value) {}

QString HttpCookie::toSetCookieValue() const
{
    if (m_isNull)
        return {};
    QString text = m_name + QLatin1Char('=') + m_value + QLatin1Char(';');
    if (!m_path.isEmpty())
        text += QLatin1String("Path=") + m_path + QLatin1Char(';');
    // The fixed locale keeps day and month names English whatever language the system uses.
    if (!m_expires.isNull() && m_expires.isValid()) {
        // Written unconverted: an expiry is held in UTC.
        text += QLatin1String("Expires=")
                + QLocale(QLocale::English, QLocale::UnitedKingdom).toString(m_expires, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                + QLatin1String(" GMT;");
    }
    if (!m_domain.isEmpty())
        text += QLatin1String("Domain=") + m_domain + QLatin1Char(';');
    // 0 stands for "not set", so the attribute is written only for other values.
    if (m_maxAge != 0)
        text += QLatin1String("Max-Age=") + QString::number(m_maxAge) + QLatin1Char(';');
    if (m_secure)
        text += QLatin1String("Secure;");
    if (m_httpOnly)
        text += QLatin1String("HttpOnly;");
    if (!m_sameSite.isEmpty())
        text += QLatin1String("SameSite=") + m_sameSite + QLatin1Char(';');
    return text;
}

HttpCookie findCookie(const QList<HttpCookie>& cookies, const QString& name)
{
    // With duplicate names the earliest in the list wins; the result is a copy, so changing it
    // leaves the list alone.
    for (const HttpCookie& cookie : cookies) {
        if (cookie.name() == name)
            return cookie;
    }
    return {};
}
