/*
 * Gathers the status, headers and body of one response and signals when it may be written. Bytes
 * are wrapped in a buffer, so the body is a QIODevice either way. Setting bytes stays silent,
 * while setting a device or calling send signals at once, so status and headers belong before
 * those calls.
 */
#include "HttpResponse.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileDevice>
#include <QFileInfo>

HttpResponse::HttpResponse(QObject* parent) : QObject(parent)
{
    m_headers.addHeader(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
}

QString HttpResponse::statusLine() const
{
    return QLatin1String("HTTP/1.1 ") + QString::number(m_statusCode.value()) + QLatin1Char(' ') + m_statusCode.reasonPhrase();
}

void HttpResponse::setContentType(const QString& contentType)
{
    m_headers.setHeader(QStringLiteral("Content-Type"), contentType);
}

void HttpResponse::addCookie(const HttpCookie& cookie)
{
    m_headers.addHeader(QStringLiteral("Set-Cookie"), cookie.toSetCookieValue());
}

void HttpResponse::dropMessageBody()
{
    if (!m_messageBody)
        return;
    m_messageBody->close();
    m_messageBody->deleteLater();
    // The QPointer would clear itself only when the deferred deletion runs, so it is reset by
    // hand.
    m_messageBody = nullptr;
}

void HttpResponse::setMessageBody(const QByteArray& body)
{
    dropMessageBody();
    auto* buffer = new QBuffer(this);
    // Shared, not copied: a large answer is then held once.
    buffer->setData(body);
    if (!buffer->open(QIODevice::ReadWrite)) {
        qCritical("Failed to open QBuffer for Read/Write");
        buffer->close();
        buffer->deleteLater();
        return;
    }
    m_messageBody = buffer;
}

void HttpResponse::setMessageBody(QIODevice* device)
{
    if (!device)
        return;
    dropMessageBody();
    if (device->isOpen()) {
        device->setParent(this);
        m_messageBody = device;
        // The body starts at the beginning of the device, whatever was read from it before.
        device->seek(0);
        // An ETag needs a file's name and modification time; any other device gets none.
        auto* file = qobject_cast<QFileDevice*>(device);
        if (file && m_headers.contentType() == QLatin1String("application/octet-stream")) {
            // The tag comes from name and modification time, not from the content, so a large file
            // need not be read for it.
            const QByteArray key = file->fileName().toUtf8()
                                   + QFileInfo(file->fileName()).lastModified().toString(Qt::ISODateWithMs).toUtf8();
            m_headers.setHeader(QStringLiteral("ETag"),
                                QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()));
        }
    } else {
        qCritical("Failed to set QIODevice for Read/Write");
    }
    // A device that was not open still leads to the signal, with no body set.
    emit responseReady();
}

void HttpResponse::send(const QByteArray& body)
{
    setMessageBody(body);
    emit responseReady();
}

#include "moc_HttpResponse.cpp"
