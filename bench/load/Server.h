#pragma once

// The server under load: a child process the tool starts on a fresh storage folder (pinned to its
// CPUs, its output in server.log there), or one already running that it attaches to. Its figures
// come from /proc/<pid>.

#include <client_server_protocol/src/NetworkMessage.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/types.h>
#include <vector>

namespace load
{
struct ProcFigures
{
    double cpuSeconds = 0;   // user + system
    qint64 rssKiB = 0;       // VmRSS
    qint64 peakRssKiB = 0;   // VmHWM
    int threads = 0;
};
// `isThread`: a thread of this process (/proc/self/task/<tid>).
ProcFigures procFigures(pid_t pid, bool isThread = false);
// The CPU seconds (and, if asked, the thread count) of a /proc stat file; untouched if unreadable.
void readStat(const QString& path, double* cpuSeconds, int* threads = nullptr);

class ServerChild
{
public:
    ~ServerChild();
    // Starts `program` on `storageDir` (made empty), listening on 127.0.0.1 on a free port; waits
    // until it listens. False with `error` when it ends or stays silent for 120 s.
    bool start(const QString& program, const QString& storageDir, const std::vector<int>& cpus,
               const QString& adminPassword, const QString& hashCost, QString* error);
    // SIGTERM, then waits; kills after 30 s.
    void stop();
    pid_t pid() const { return m_pid; }
    quint16 port() const { return m_port; }
    QString logPath() const { return m_logPath; }

private:
    pid_t m_pid = -1;
    quint16 m_port = 0;
    QString m_logPath;
};

// A public key as "RSA 4096" or "EC 256".
QString keyText(const EVP_PKEY* key);

// A blocking TLS client for the preparation: one request after the other, or a batch of them, on
// the main thread.
class BlockingClient
{
public:
    ~BlockingClient();
    bool connectTo(const sockaddr_in& address, QString* error);
    bool login(const QString& userName, const QString& password, QString* error);
    void send(const client_server_protocol::NetworkMessage& message);
    // The next response (events are skipped), or null when the connection ended.
    std::unique_ptr<client_server_protocol::NetworkMessage> nextResponse();
    // The server certificate's key, as "RSA 4096" or "EC 256".
    QString peerKey() const;

private:
    bool readFrame(QByteArray* payload);
    void writeAll(const QByteArray& bytes);
    int m_fd = -1;
    SSL* m_ssl = nullptr;
    QByteArray m_in;
};
}
