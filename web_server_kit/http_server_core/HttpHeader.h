#pragma once

// Headers, query items and Content-Disposition parameters: ordered name/value records.
// Plain values; any thread.

#include <QByteArray>
#include <QList>
#include <QString>

struct HttpHeader
{
    bool isNull = true;
    QString name;
    QString value;

    HttpHeader() = default;
    HttpHeader(const QString& headerName, const QString& headerValue)
        : isNull(false), name(headerName), value(headerValue)
    {
    }
    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// Exact lookups (case included), as query items are matched.
HttpHeader findByName(const QList<HttpHeader>& list, const QString& name);
bool containsName(const QList<HttpHeader>& list, const QString& name);

// Arrival or insertion order; duplicates kept. Names compare ignoring case, nothing trimmed.
class HttpHeaders
{
public:
    HttpHeaders() = default;

    QString header(const QString& name) const;
    bool hasHeader(const QString& name) const;
    void setHeader(const QString& name, const QString& value);
    void addHeader(const QString& name, const QString& value);
    // The first header of that name takes the value where it stands and later ones go; appended
    // when there is none.
    void replaceHeader(const QString& name, const QString& value);
    void removeHeader(const QString& name);

    QString connection() const { return header(QStringLiteral("Connection")); }
    QString contentDisposition() const { return header(QStringLiteral("Content-Disposition")); }
    QString contentType() const { return header(QStringLiteral("Content-Type")); }
    QString cookie() const { return header(QStringLiteral("Cookie")); }
    // -1 when absent, empty or not a base-10 integer.
    qint64 contentLength() const;

    // The `boundary` parameter of a "multipart/form-data" Content-Type, quotes stripped and other
    // parameters ignored; empty for any other type.
    QByteArray multipartFormDataBoundary() const;
    bool isMultipartFormData() const { return !multipartFormDataBoundary().isEmpty(); }

    // name ": " value CR LF for every header, as stored (the response writer filters them).
    QByteArray toByteArray() const;

    const QList<HttpHeader>& list() const { return m_headers; }
    qsizetype size() const { return m_headers.size(); }
    bool isEmpty() const { return m_headers.isEmpty(); }

private:
    QList<HttpHeader> m_headers;
};
