#pragma once

// The server's web layer seen from outside: created once at start-up for the server, it takes
// every client socket the server core recognised as HTTP and answers each request on it (JSON
// API under "/api/v1/", static content, the WebSocket event stream). It reaches request
// processing only through the NetworkMessageProcessor and owns neither it nor the server.
// Main thread only.

#include "http_request_processor/WebBodyBounds.h"

#include <QObject>

class KorvelServer;
class NetworkMessageProcessor;
class QTcpSocket;

class HttpRequestProcessor : public QObject
{
    Q_OBJECT

public:
    // Body limits by route (over one: 413 before the body is read).
    static constexpr qint64 kSessionBodyLimit = 8192;
    static constexpr qint64 kJsonBodyLimit = 1048576;
    // A text message's longest text (7 MiB of UTF-8) with the JSON around it, however escaped: a
    // byte of the text takes at most six ("\u0001").
    static constexpr qint64 kMessageBodyLimit = 6 * 7340032 + 1048576;
    // The files of one share-files upload; its body may hold besides them their multipart framing
    // (a thousand parts, each with a header block of 8 KiB and a delimiter line) and a message part
    // of a message route's body. Within the HTTP server's largest body (256 MiB).
    static constexpr qint64 kShareFilesLimit = 209715200;
    static constexpr qint64 kShareFilesBodyLimit = kShareFilesLimit + kMessageBodyLimit + 1000 * (8192 + 256);
    static_assert(kShareFilesBodyLimit <= 268435456);

    // `webRootDir` empty: the compiled-in welcome page.
    static HttpRequestProcessor* create(KorvelServer* server, NetworkMessageProcessor* networkMessageProcessor,
                                        const QString& webRootDir, QObject* parent);

    // Takes the socket over.
    virtual void handleTcpSocket(QTcpSocket* socket) = 0;
    // For the connections and requests that come afterwards; WebBodyBounds' defaults until then.
    virtual void setBodyBounds(const WebBodyBounds& bounds) = 0;

public Q_SLOTS:
    // The slot KorvelServer::httpRequest is connected to.
    void onHttpRequest(QTcpSocket* socket) { handleTcpSocket(socket); }

protected:
    using QObject::QObject;
};
