#pragma once

// Owns every binary client connection of the server (as QObject children), indexes them by
// connection id and by bound user session id, and re-announces their life cycle and messages.
// A connection deletes itself (deleteLater) once its client disconnects; during
// connectionIsAboutToBeDestroyed it is still found, after connectionDestroyed no longer.
// Messages sent through the connections while the commit gate holds wait in one list and go out
// in order when it opens (HeldOutgoingMessages); without a gate they go at once. Main thread only.

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpOutputBatch.h>

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>

#include <optional>

class QTcpSocket;

class TcpConnectionPool : public QObject
{
    Q_OBJECT

public:
    explicit TcpConnectionPool(QObject* parent);
    ~TcpConnectionPool() override;

    // Takes the socket of a client classified as binary.
    TcpConnection* createConnection(QTcpSocket* socket);

    TcpConnection* findConnection(const QByteArray& connectionId) const;
    // Newest binding first.
    QList<TcpConnection*> connectionsByUserSessionId(const QByteArray& userSessionId) const;
    int connectionCount() const { return int(m_connectionsById.size()); }

    // The storage's gate (null: none); set before the first connection sends. What the gate
    // released goes to the workers in one TcpOutputBatch.
    void setCommitGate(CommitGate* gate);
    CommitGate* commitGate() const { return m_held.gate(); }

    // Called, from any worker thread, whenever an idle connection has given back the buffers of a
    // frame of a megabyte or more: the allocator may keep their pages until it is asked to trim.
    // Process-wide; null: nobody is told.
    static void setLargeFrameReleaseObserver(void (*observer)());

Q_SIGNALS:
    void connectionCreated(TcpConnection* connection);
    void userSessionIdSet(TcpConnection* connection);
    void connectionIsAboutToBeDestroyed(TcpConnection* connection);
    void connectionDestroyed();
    void networkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);

public Q_SLOTS:
    void onUserSessionIdSet(TcpConnection* connection);
    void onConnectionIsAboutToBeDestroyed(TcpConnection* connection);
    void onUserSessionIdCleared(TcpConnection* connection, const QByteArray& userSessionId);

private:
    void openReleaseBatch();
    void closeReleaseBatch();

    // Open from just before the held list is released until just after.
    std::optional<TcpOutputBatch> m_releaseBatch;
    HeldOutgoingMessages m_held;
    QHash<QByteArray, TcpConnection*> m_connectionsById;
    QMultiHash<QByteArray, TcpConnection*> m_connectionsByUserSessionId;
};
