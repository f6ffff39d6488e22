#pragma once

// The response half of one HTTP exchange: status, headers, cookies and a body from bytes or an
// open device. The web layer fills it and makes it announce `responseReady` once; the
// connection's writer then sends it. Main thread only.

#include "http_server_core/HttpCookie.h"
#include "http_server_core/HttpHeader.h"
#include "http_server_core/HttpResponseStatusCode.h"

#include <QObject>
#include <QPointer>

class QIODevice;

class HttpResponse : public QObject
{
    Q_OBJECT
public:
    explicit HttpResponse(QObject* parent = nullptr);

    void setStatusCode(HttpResponseStatusCode statusCode) { m_statusCode = statusCode; }
    HttpResponseStatusCode statusCode() const { return m_statusCode; }
    // "HTTP/1.1 ", the code and its reason phrase.
    QString statusLine() const;

    HttpHeaders& headers() { return m_headers; }
    const HttpHeaders& headers() const { return m_headers; }
    void setContentType(const QString& contentType);
    // Always appends, so one response can carry several cookies.
    void addCookie(const HttpCookie& cookie);

    // The body from bytes; announces nothing.
    void setMessageBody(const QByteArray& body);
    // Takes over an open device and announces `responseReady`; a null device changes nothing.
    // Set "Content-Type" first: "application/octet-stream" on a file gives the response an ETag.
    void setMessageBody(QIODevice* device);
    // The bytes as body, then `responseReady`.
    void send(const QByteArray& body);

    QIODevice* messageBody() const { return m_messageBody; }

signals:
    void responseReady();

private:
    void dropMessageBody();

    HttpResponseStatusCode m_statusCode = 200;
    HttpHeaders m_headers;
    QPointer<QIODevice> m_messageBody;
};
