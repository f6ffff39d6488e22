#pragma once

// One parsed HTTP request as the web layer sees it; read-only once built by the stream reader.
// Main thread only. The socket pointer is a reference that must not be used once the connection
// has gone.

#include "http_server_core/HttpCookie.h"
#include "http_server_core/HttpHeader.h"
#include "http_server_core/HttpMultipartFormData.h"
#include "http_server_core/HttpRequestMethod.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QIODevice;

class HttpRequest : public QObject
{
    Q_OBJECT
public:
    HttpRequest(QIODevice* tcpSocket, HttpRequestMethod method, const QString& path, const QString& uri,
                const HttpHeaders& headers, const QList<HttpHeader>& queryItems, const QList<HttpCookie>& cookies,
                const QByteArray& messageBody, const HttpMultipartFormData& multipartFormData,
                QObject* parent = nullptr);

    // Path, query items and cookies derived from the request target and the headers.
    static HttpRequest* create(QIODevice* tcpSocket, HttpRequestMethod method, const QString& uri,
                               const HttpHeaders& headers, const QByteArray& messageBody,
                               const HttpMultipartFormData& multipartFormData);

    // The target up to the first "?", percent escapes kept.
    static QString pathOf(const QString& uri);
    static QList<HttpHeader> parseQueryItems(const QString& uri);
    // Only the first "Cookie" header is read; a piece without exactly one "=" is dropped.
    static QList<HttpCookie> parseCookies(const HttpHeaders& headers);

    // Null once the socket is gone: its requests' contexts outlive it by a turn of the event loop,
    // and handlers that answer late reach them then.
    QIODevice* tcpSocket() const { return m_tcpSocket; }
    HttpRequestMethod method() const { return m_method; }
    QString path() const { return m_path; }
    QString uri() const { return m_uri; }
    const HttpHeaders& headers() const { return m_headers; }
    const QList<HttpHeader>& queryItems() const { return m_queryItems; }
    const QList<HttpCookie>& cookies() const { return m_cookies; }
    const QByteArray& messageBody() const { return m_messageBody; }
    const HttpMultipartFormData& multipartFormData() const { return m_multipartFormData; }

    // A request the reader refused before its body (413, or 400 for its framing) or within its
    // headers (431, or 400 for a malformed line): the status to answer with and a text saying
    // why; 0 for a request read whole. Its body is empty; the connection answers it itself and
    // then closes.
    void setRefusal(int statusCode, const QString& text)
    {
        m_refusalStatusCode = statusCode;
        m_refusalText = text;
    }
    int refusalStatusCode() const { return m_refusalStatusCode; }
    const QString& refusalText() const { return m_refusalText; }

    // What the server's admission check handed on when it let the body be read (for example who
    // the request was authenticated as); null for a request it did not see.
    void setAdmission(const QVariant& value) { m_admission = value; }
    const QVariant& admission() const { return m_admission; }

private:
    QPointer<QIODevice> m_tcpSocket;
    HttpRequestMethod m_method;
    QString m_path;
    QString m_uri;
    HttpHeaders m_headers;
    QList<HttpHeader> m_queryItems;
    QList<HttpCookie> m_cookies;
    QByteArray m_messageBody;
    HttpMultipartFormData m_multipartFormData;
    int m_refusalStatusCode = 0;
    QString m_refusalText;
    QVariant m_admission;
};
