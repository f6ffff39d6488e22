#pragma once

// One cookie: written into "Set-Cookie" headers of responses and filled from a request's "Cookie"
// header. A copyable value; main thread, like the responses that carry it.

#include <QDateTime>
#include <QList>
#include <QString>

class HttpCookie
{
public:
    // The null cookie.
    HttpCookie() = default;
    HttpCookie(const QString& name, const QString& value);

    bool isNull() const { return m_isNull; }
    bool secure() const { return m_secure; }
    bool httpOnly() const { return m_httpOnly; }
    qint64 maxAge() const { return m_maxAge; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }
    QString path() const { return m_path; }
    QString domain() const { return m_domain; }
    QString sameSite() const { return m_sameSite; }
    QDateTime expires() const { return m_expires; }

    void setSecure(bool secure) { m_secure = secure; }
    void setHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    void setPath(const QString& path) { m_path = path; }
    void setSameSite(const QString& sameSite) { m_sameSite = sameSite; }

    // Every part ends in ";", none separated by a blank; empty for the null cookie.
    QString toSetCookieValue() const;

private:
    bool m_isNull = true;
    bool m_secure = false;
    bool m_httpOnly = false;
    qint64 m_maxAge = 0;
    QString m_name;
    QString m_value;
    QString m_path;
    QString m_domain;
    QString m_sameSite;
    QDateTime m_expires;
};

// The first cookie of exactly that name (case included); the null cookie when none.
HttpCookie findCookie(const QList<HttpCookie>& cookies, const QString& name);
