#pragma once

// One accepted WebSocket of the event stream, bound to the user session that authenticated it.
// It holds the session only by a guarded pointer and closes its socket when the session ends
// (logout, expiry, deletion); it emits disconnected once its socket is gone. The client sends
// nothing but control frames: a data frame or message over kMaxIncomingBytes closes the stream
// (1009) before more of it is read. A client that does not read its events is closed (1008) once
// more than kMaxPendingOutputBytes wait to be written to it when the next event comes, and its
// connection dropped soon after. Child of the WebSocketServer; main thread only.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QTcpSocket;
class QWebSocket;
class UserSession;

namespace http_request_processor_impl
{

class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxIncomingBytes = 4096;
    // Above the largest single event (a text message of 7 MiB in JSON), which always goes out to
    // a client that keeps up.
    static constexpr qint64 kMaxPendingOutputBytes = 16 * 1024 * 1024;

    // Takes the socket over; `transport` is the connection under it (TLS), whose buffers hold
    // what waits for the client.
    WebSocketConnection(QWebSocket* socket, QTcpSocket* transport, UserSession* session, QObject* parent);
    ~WebSocketConnection() override;

    // -1 once the session has ended.
    qint64 userId() const;
    const UserSession* session() const;
    void sendTexts(const QStringList& texts);
    // Closes with the code and reason, and drops the connection if the client does not finish
    // the close soon.
    void closeStream(int closeCode, const QString& reason);

Q_SIGNALS:
    void disconnected();

private:
    void onSessionEnded();

    qint64 pendingOutputBytes() const;

    QWebSocket* m_socket;
    QPointer<QTcpSocket> m_transport;
    QPointer<UserSession> m_session;
    qint64 m_userId;
};

} // namespace http_request_processor_impl
