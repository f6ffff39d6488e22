/*
 * Runs the server under test as a child process, samples its CPU and memory from /proc, and talks
 * to it over a blocking TLS connection. ServerChild::start forks, executes the program and polls
 * its log until a port appears; stop ends and reaps the child and may be called again. A
 * BlockingClient must pass connectTo before login or any request. Outgoing messages are framed and
 * go through writeAll; incoming bytes collect in m_in, from which readFrame cuts whole frames and
 * nextResponse picks the responses.
 */
#include "Server.h"

#include "Net.h"
#include "Wire.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/Response.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace client_server_protocol;

namespace load
{
void readStat(const QString& path, double* cpuSeconds, int* threads)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces: fields count from the closing parenthesis.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the cut, index i holds field i + 3 of the stat line: 11 and 12 are the user and system
    // ticks, 17 is the thread count. With 100 ticks a second, 250 and 50 ticks give 3.0 s.
    if (fields.size() > 19) {
        const double ticks = double(sysconf(_SC_CLK_TCK));
        *cpuSeconds = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
        if (threads)
            *threads = fields[17].toInt();
    }
}

ProcFigures procFigures(pid_t pid, bool isThread)
{
    // Figures that cannot be read stay 0, as with pid -1 for an attached server of unknown pid.
    ProcFigures figures;
    readStat(isThread ? QStringLiteral("/proc/self/task/%1/stat").arg(pid) : QStringLiteral("/proc/%1/stat").arg(pid),
             &figures.cpuSeconds, &figures.threads);
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        // A line such as "VmRSS:   1234 kB" loses its six-character label and its padding, and the
        // first word, 1234, is kept.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                figures.rssKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmHWM:"))
                figures.peakRssKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return figures;
}

ServerChild::~ServerChild()
{
    stop();
}

bool ServerChild::start(const QString& program, const QString& storageDir, const std::vector<int>& cpus,
                        const QString& adminPassword, const QString& hashCost, QString* error)
{
    // Whatever the folder held is deleted, so it must not be one with other data.
    QDir(storageDir).removeRecursively();
    QDir().mkpath(storageDir + QStringLiteral("/home"));
    m_logPath = storageDir + QStringLiteral("/server.log");
    const QByteArray log = QFile::encodeName(m_logPath);
    const QByteArray programPath = QFile::encodeName(program);
    const QByteArray storage = QFile::encodeName(storageDir + QStringLiteral("/storage"));
    const QByteArray home = QFile::encodeName(storageDir + QStringLiteral("/home"));
    const QByteArray password = adminPassword.toUtf8();
    const QByteArray cost = hashCost.toUtf8();

    // The child asks for a signal when the thread that forked it ends, so start has to be called
    // from a thread that lasts as long as the run.
    m_pid = fork();
    if (m_pid < 0) {
        *error = QStringLiteral("fork failed");
        return false;
    }
    if (m_pid == 0) {
        // The server goes with the load, however the load ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int fd = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        if (!cpus.empty())
            pinThisThread(cpus);
        setenv("HOME", home.constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").constData(), 1);
        setenv("KORVEL_ADMIN_PASSWORD", password.constData(), 1);
        // Values inherited from the tool's own environment must not reach the server.
        unsetenv("KORVEL_BOB_PASSWORD");
        unsetenv("KORVEL_ALICE_PASSWORD");
        if (cost.isEmpty())
            unsetenv("KORVEL_PASSWORD_HASH_COST");
        else
            setenv("KORVEL_PASSWORD_HASH_COST", cost.constData(), 1);
        // Tens of thousands of clients from a few loopback addresses: no bound on connections.
        execl(programPath.constData(), programPath.constData(), "--listen", "127.0.0.1:0", "--storage-dir",
              storage.constData(), "--max-connections-per-address", "1000000", "--max-connections", "1000000",
              static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit skips the exit handlers copied from the parent,
        // and the poll below finds the child ended.
        _exit(127);
    }

    // With port 0 the system picks the port, so its number has to come from the log.
    static const QRegularExpression bound(QStringLiteral("Successfully bound to 127\\.0\\.0\\.1:(\\d+)"));
    for (int waited = 0; waited < 120000; waited += 50) {
        QFile file(m_logPath);
        if (file.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch match = bound.match(QString::fromUtf8(file.readAll()));
            if (match.hasMatch()) {
                m_port = quint16(match.captured(1).toUInt());
                return true;
            }
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped: -1 keeps stop from signalling a pid that the system may
            // have given to another process.
            m_pid = -1;
            *error = QStringLiteral("the server ended before it listened; see ") + m_logPath;
            return false;
        }
        QThread::msleep(50);
    }
    *error = QStringLiteral("the server did not listen within 120 s; see ") + m_logPath;
    stop();
    return false;
}

void ServerChild::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    for (int waited = 0; waited < 30000; waited += 20) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        QThread::msleep(20);
    }
    ::kill(m_pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait needs no time limit; it also reaps the child.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

QString keyText(const EVP_PKEY* key)
{
    if (!key)
        return {};
    const int type = EVP_PKEY_get_base_id(key);
    // OpenSSL's short names for these two are rsaEncryption and id-ecPublicKey, hence the texts of
    // our own; other types use the short name.
    const char* name = type == EVP_PKEY_RSA ? "RSA" : type == EVP_PKEY_EC ? "EC" : OBJ_nid2sn(type);
    return QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(EVP_PKEY_get_bits(key));
}

BlockingClient::~BlockingClient()
{
    if (m_ssl)
        SSL_free(m_ssl);
    // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BlockingClient::connectTo(const sockaddr_in& address, QString* error)
{
    // After a failure the socket and the TLS object stay for the destructor to release. Another
    // try needs a new object, because this call overwrites both handles.
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *error = QStringLiteral("cannot connect to the server");
        return false;
    }
    m_ssl = SSL_new(Worker::clientContext());
    SSL_set_fd(m_ssl, m_fd);
    if (SSL_connect(m_ssl) != 1) {
        *error = QStringLiteral("TLS handshake with the server failed");
        return false;
    }
    writeAll(handshakeFrame());
    const auto response = nextResponse();
    // The cast of a null response is null, so a lost connection and a message of another type fail
    // in the same test.
    const auto* handshake = dynamic_cast<const HandshakeResponse*>(response.get());
    if (!handshake || handshake->error().errorCode() != ResponseErrorCode::NoError) {
        *error = QStringLiteral("handshake refused: ") + (response ? response->toString() : QString());
        return false;
    }
    return true;
}

bool BlockingClient::login(const QString& userName, const QString& password, QString* error)
{
    writeAll(loginFrame(userName, password));
    const auto response = nextResponse();
    const auto* login = dynamic_cast<const LoginResponse*>(response.get());
    if (!login || login->status() != LoginResponseStatus::Success) {
        *error = QStringLiteral("login of ") + userName + QStringLiteral(" refused: ")
                 + (response ? response->toString() : QStringLiteral("no response"));
        return false;
    }
    return true;
}

QString BlockingClient::peerKey() const
{
    // The certificate is borrowed from the TLS object and must not be freed here.
    const X509* certificate = SSL_get0_peer_certificate(m_ssl);
    return certificate ? keyText(X509_get0_pubkey(certificate)) : QString();
}

void BlockingClient::send(const NetworkMessage& message)
{
    writeAll(frameOf(message));
}

void BlockingClient::writeAll(const QByteArray& bytes)
{
    // The shared client context allows partial writes: one SSL_write may take a single TLS
    // record (16 KiB) of a larger frame, such as an import's.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const int wrote = SSL_write(m_ssl, bytes.constData() + written, int(bytes.size() - written));
        if (wrote <= 0)
            return; // the connection is gone; the next read reports it
        written += wrote;
    }
}

bool BlockingClient::readFrame(QByteArray* payload)
{
    for (;;) {
        if (m_in.size() >= DataFrame::HeaderSize) {
            const qint32 length = qFromLittleEndian<qint32>(m_in.constData() + 8);
            // The length is checked before it is added to the header size, so a negative or
            // oversized value never reaches the arithmetic below.
            if (length < 0 || length > DataFrame::MaxDataLength || !m_in.startsWith(DataFrame::signature()))
                return false;
            if (m_in.size() >= DataFrame::HeaderSize + length) {
                *payload = m_in.mid(DataFrame::HeaderSize, length);
                m_in.remove(0, DataFrame::HeaderSize + length);
                return true;
            }
        }
        // Bytes that OpenSSL has already decrypted are invisible to poll, which would wait in vain
        // for them; hence the poll only when none are held.
        if (SSL_pending(m_ssl) == 0) {
            // A long wait (an import that hashes a thousand passwords) must not make this client
            // look silent to the server, which closes a connection after 31.5 s without a ping.
            pollfd readable{m_fd, POLLIN, 0};
            while (poll(&readable, 1, 10000) == 0)
                send(PingRequest(Request::nextRequestId(), QDateTime::currentMSecsSinceEpoch(), 0));
        }
        char buffer[65536];
        const int got = SSL_read(m_ssl, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_in.append(buffer, got);
    }
}

std::unique_ptr<NetworkMessage> BlockingClient::nextResponse()
{
    QByteArray payload;
    while (readFrame(&payload)) {
        auto message = parse(payload.constData(), int(payload.size()));
        if (message && message->type() == NetworkMessageType::PingResponse)
            continue; // the answer to a keep-alive of readFrame
        // A ServerErrorEvent is passed on although it is no response, so that a caller waiting for
        // an answer learns of the refusal. Payloads that do not parse are dropped.
        if (message && (message->isResponse() || message->type() == NetworkMessageType::ServerErrorEvent))
            return message;
    }
    return nullptr;
}
}
