#pragma once

// One accepted WebSocket of the event stream, bound to the user session that authenticated it.
// It holds the session only by a guarded pointer and closes its socket when the session ends
// (logout, expiry, deletion); it emits disconnected once its socket is gone, and its socket takes
// the connection under it (the transport) along when it goes. The client sends nothing but
// control frames: a data frame or message over kMaxIncomingBytes closes the stream (1009) before
// more of it is read.
//
// What waits to be written to the client (events, pongs, close frames, in the transport's and its
// TLS layer's buffers) is charged to the transport's ConnectionAccount, counted to the session's
// user. An event is charged before it is queued: one that would take the connection, its address,
// its user or the server past a bound closes the stream (1008) instead, and so does a next event
// while more than kMaxPendingOutputBytes wait for a client that takes none of it. The client's frames are not read while more than
// kMaxPendingBeforeReadBytes wait for it (each ping read makes a pong that waits too), nor while
// its account is over a bound. A stream whose client takes nothing of what waits for the grace
// period, or that holds something and stays over a bound for that long, is closed (1008). A close the client does not
// finish within kCloseGraceMs drops the connection. Child of the WebSocketServer; main thread
// only.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class ConnectionAccount;
class QTcpSocket;
class QTimer;
class QWebSocket;
class UserSession;

namespace http_request_processor_impl
{

class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxIncomingBytes = 4096;
    // A client that lets this much wait and has taken nothing of it for kStalledMs is not
    // reading; the largest event (a text message of 7 MiB escaped in JSON) still goes out to a
    // stream with less waiting, as the ledger allows, and one that reads goes on taking it.
    static constexpr qint64 kMaxPendingOutputBytes = 16 * 1024 * 1024;
    static constexpr int kStalledMs = 1000;
    // What the transport reads ahead of the socket: a few hundred of the client's frames.
    static constexpr qint64 kTransportReadBufferBytes = 16 * 1024;
    // Four reads of the transport's buffer turned into pongs.
    static constexpr qint64 kMaxPendingBeforeReadBytes = 4 * kTransportReadBufferBytes;
    // What a client that closes in order needs to answer a close.
    static constexpr int kCloseGraceMs = 2000;

    // Takes the socket over; `transport` is the connection under it (TLS), whose buffers hold
    // what waits for the client and which goes with the socket.
    WebSocketConnection(QWebSocket* socket, QTcpSocket* transport, UserSession* session, QObject* parent);
    ~WebSocketConnection() override;

    // -1 once the session has ended.
    qint64 userId() const;
    const UserSession* session() const;
    void sendTexts(const QStringList& texts);
    // Closes with the code and reason, and drops the connection if the client does not finish
    // the close soon.
    void closeStream(int closeCode, const QString& reason);

    // The bytes of `text` in UTF-8.
    static qint64 utf8Size(QStringView text);

Q_SIGNALS:
    void disconnected();

private:
    void onSessionEnded();
    qint64 pendingOutputBytes() const;
    // Charges what waits, pauses or resumes reading, and closes a stream stalled or over a bound.
    void review();
    void setReading(bool isReading);
    void drop();
    bool wouldExceed(const QString& text) const;

    QWebSocket* m_socket;
    QPointer<QTcpSocket> m_transport;
    ConnectionAccount* m_account = nullptr;
    QPointer<UserSession> m_session;
    qint64 m_userId;
    QTimer* m_reviewTimer;
    // What waited at the last review, and what was queued since: less waiting than both together
    // is the client taking some.
    qint64 m_pendingAtReview = 0;
    qint64 m_queuedSinceReview = 0;
    QElapsedTimer m_sinceProgress;
    bool m_isReading = true;
    bool m_isClosing = false;
    bool m_isGone = false;
};

} // namespace http_request_processor_impl
