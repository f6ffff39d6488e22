#pragma once

// Clients of the login tests against the built server on loopback (several 127.0.0.x source
// addresses): binary clients that gather their answers while the test's event loop runs, one-shot
// HTTPS requests, and the server started with a login throttle.

#include "BuiltServer.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSslSocket>

#include <functional>
#include <memory>
#include <vector>

namespace login_test
{
using namespace client_server_protocol;

inline const QString& kBobPassword = BuiltServer::kBobPassword;
inline const QString& kAlicePassword = BuiltServer::kAlicePassword;
inline const QString kWrongPassword = QStringLiteral("Guess-7x");
constexpr qint64 kMiB = 1024 * 1024;

QHostAddress loopback(int last);

// A binary client whose answers are gathered as they come, while the test's event loop runs.
struct BinaryClient
{
    std::unique_ptr<QSslSocket> socket;
    QByteArray buffer;
    QList<std::shared_ptr<LoginResponse>> logins;
    QList<qint64> pongIds;
    int nextRequestId = 2;

    static std::unique_ptr<BinaryClient> open(quint16 port, const QSslCertificate& certificate, const QHostAddress& from);
    // Around a connected, encrypted socket: it sends the handshake.
    static std::unique_ptr<BinaryClient> start(std::unique_ptr<QSslSocket> socket);
    void read();
    int sendLogin(const QString& userName, const QString& password);
    std::shared_ptr<LoginResponse> answer(int id) const;
    bool isOpen() const { return socket->state() == QAbstractSocket::ConnectedState; }
    // The login's answer within the time; null after it.
    std::shared_ptr<LoginResponse> login(const QString& userName, const QString& password, int timeoutMs = 30000);
    // A ping's round trip in ms, -1 when unanswered within the time.
    qint64 ping(int timeoutMs = 10000);
};

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// One HTTPS request on a new connection; status 0 when unanswered within the time.
HttpAnswer httpRequest(quint16 port, const QSslCertificate& certificate, const QHostAddress& from,
                       const QByteArray& head, const QByteArray& body = {}, int timeoutMs = 30000);
HttpAnswer jsonLogin(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QString& userName,
                     const QString& password);
HttpAnswer basicStatus(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QString& userName,
                       const QString& password);

struct RunningServer : BuiltServer
{
    std::unique_ptr<BinaryClient> connect(const QHostAddress& from) const
    {
        return BinaryClient::open(port, certificate, from);
    }
    // `count` clients from `from`, their TLS handshakes run side by side; none when one failed.
    std::vector<std::unique_ptr<BinaryClient>> connectMany(const QHostAddress& from, int count) const;
    int countInOutput(const QString& text) { return int(process->output().count(text)); }

    // Waits at most `timeoutMs` for the output to satisfy `done`.
    bool waitForOutputWhere(const std::function<bool(const QString&)>& done, int timeoutMs = 20000)
    {
        return process->waitForOutputWhere(done, QDeadlineTimer(timeoutMs));
    }
    bool waitForOutput(const QString& text, int timeoutMs = 20000)
    {
        return process->waitForOutput(text, QDeadlineTimer(timeoutMs));
    }
};

// A throttle as KORVEL_LOGIN_THROTTLE takes it; the default when empty.
std::unique_ptr<RunningServer> startServer(const QString& throttle = {}, const QStringList& arguments = {});
// Starts `server` (again, on its own files).
bool launchServer(RunningServer& server, const QString& throttle = {}, const QStringList& arguments = {});

// A login from a new connection at 127.0.0.<address>: its time in ms (-1 unanswered) and status.
qint64 timedLogin(const RunningServer& server, int address, const QString& userName, const QString& password,
                  LoginResponseStatus* status);

// `connections` connections from 127.0.0.<address>, each with 4 logins of names that are no
// account, sent without waiting for their answers; none when one could not connect.
std::vector<std::unique_ptr<BinaryClient>> floodUnknownNames(const RunningServer& server, int address, int connections = 64);

QString failedLine(const QString& userName, int address, const QString& way, const QString& reason);
}
