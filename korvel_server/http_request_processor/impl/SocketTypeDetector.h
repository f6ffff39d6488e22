#pragma once

// Tells the one request the HTTP library does not serve, the WebSocket upgrade "GET <path> ",
// from every other request on a socket the server core recognised as HTTP, by peeking at its
// first bytes without consuming them. Each socket is decided once: as soon as the prefix's
// length is there, at the end of the header block of a shorter complete request, or after
// kShortRequestTimeoutMs for a socket that stays shorter. An upgrade is judged on its whole
// header block (at most kMaxUpgradeHeaderBytes, within kUpgradeTimeoutMs, else the socket is
// closed): one whose "Origin" is foreign (ForeignOrigin.h) is answered 403 and closed, as a page
// of another site must not open the event stream with the user's cookie. Does not own the
// sockets it hands on; one it refuses or aborts, or whose client leaves before the decision, it
// deletes. Main thread only. Parser of outside bytes (the upgrade's header lines).

#include <QHash>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace http_request_processor_impl
{

class SocketTypeDetector : public QObject
{
    Q_OBJECT

public:
    static constexpr int kShortRequestTimeoutMs = 1000;
    static constexpr qint64 kMaxUpgradeHeaderBytes = 32768;
    static constexpr int kUpgradeTimeoutMs = 10000;

    SocketTypeDetector(const QString& webSocketPath, QObject* parent);

    void detect(QTcpSocket* socket);

Q_SIGNALS:
    void newTcpSocketConnection(QTcpSocket* socket);
    void newWebSocketConnection(QTcpSocket* socket);

private:
    struct Watch
    {
        QMetaObject::Connection readyRead;
        QMetaObject::Connection destroyed;
        QMetaObject::Connection disconnected;
        QTimer* timer = nullptr;
        bool isUpgrade = false;
    };

    void check(QTcpSocket* socket);
    void decide(QTcpSocket* socket, bool isWebSocket);
    // The prefix was an upgrade's: waits for its header block, then passes or refuses it.
    void checkUpgrade(QTcpSocket* socket);
    void forget(QTcpSocket* socket);
    // Ends and deletes a socket nobody else has.
    void drop(QTcpSocket* socket);

    const QByteArray m_prefix;
    QHash<QTcpSocket*, Watch> m_watched;
};

} // namespace http_request_processor_impl
