#pragma once

// One accepted WebSocket of the event stream, bound to the user session that authenticated it.
// It holds the session only by a guarded pointer and closes its socket when the session ends
// (logout, expiry, deletion); it emits disconnected once its socket is gone. Child of the
// WebSocketServer; main thread only.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QWebSocket;
class UserSession;

namespace http_request_processor_impl
{

class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // Takes the socket over.
    WebSocketConnection(QWebSocket* socket, UserSession* session, QObject* parent);
    ~WebSocketConnection() override;

    // -1 once the session has ended.
    qint64 userId() const;
    void sendTexts(const QStringList& texts);

Q_SIGNALS:
    void disconnected();

private:
    void onSessionEnded();

    QWebSocket* m_socket;
    QPointer<UserSession> m_session;
    qint64 m_userId;
};

} // namespace http_request_processor_impl
