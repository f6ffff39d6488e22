#pragma once

// The decision behind SingleApplicationInstanceGuard. The primary is the process that holds the
// lock file "<key>.lock" in the user's runtime folder; QLockFile takes over a lock whose process
// is gone, so a crashed primary never turns later starts into secondaries. The primary's local
// server listens on "<runtime folder>/<key>", owner-only; a secondary connects to it write-only,
// trying again for up to 30 s while the lock's holder is not listening yet, and taking the lock
// itself if the holder ends meanwhile.
// The key is the hex SHA-1 of the application name, organisation name, organisation domain and
// user name, computed once per process. Lines on the wire end in "\r\n". GUI thread only.

#include <QByteArray>
#include <QObject>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class SingleApplicationInstanceGuardImpl : public QObject
{
    Q_OBJECT

public:
    explicit SingleApplicationInstanceGuardImpl(QObject* parent);
    ~SingleApplicationInstanceGuardImpl() override;

    bool isPrimary() const;
    void sendMessage(const QByteArray& message);

    static QString instanceKey();
    static QString lockFilePath();
    static QString serverName();

Q_SIGNALS:
    void messageFromSecondary(QByteArray message);

private Q_SLOTS:
    void onServerNewConnection();
    void onSocketReadyRead();

private:
    static void startServerOfPrimary();
    static void stopServerOfPrimary();
    void startServer();
    void stopServer();
    void becomePrimary(std::unique_ptr<QLockFile> lockFile);
    void readLines(QLocalSocket* socket);

    std::unique_ptr<QLockFile> m_lockFile; // held by the primary only
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_socket = nullptr;
};
