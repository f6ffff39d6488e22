#pragma once

// The web layer as the server program builds it, for the tests: a real engine and server core
// (ServerFixture), request processing and the HTTP request processor wired to the server's HTTP
// sockets, the client listener on 127.0.0.1 with a certificate of a throw-away test CA, and
// users with real passwords. Clients are child processes (curl, python3, chromium) run while the
// event loop serves them. Main thread only.

#include "ServerFixture.h"

#include <test_support/TestCertificates.h>

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <memory>

#include <functional>

class Engine;
class HttpRequestProcessor;
class NetworkMessageProcessor;

struct ProcessOutput
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the program to its end (at most two minutes) while the event loop runs.
ProcessOutput runChild(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// One HTTP reply as curl saw it.
struct CurlReply
{
    int status = 0;
    // Header names lower-case; repeated headers joined with "\n".
    QMap<QString, QString> headers;
    QByteArray head;
    QByteArray body;
    QJsonObject json() const;
};

// curl -s -i --cacert <caFile> <arguments...> <url>; status 0 when curl failed.
CurlReply runCurl(const QString& caFile, const QString& url, const QStringList& arguments = {});

// What an administrator would have stored in the storage folder before the server program starts:
// the listener's certificate and key of `certificates`, then whatever `fill` writes. Passwords
// made meanwhile are cheap to check.
bool prepareStorage(const QString& storageDir, const TestCertificates& certificates,
                    const std::function<void(Engine* engine)>& fill);

class QProcess;

class WebFixture : public ServerFixture
{
public:
    explicit WebFixture(const QString& webRootDir = {});
    ~WebFixture();

    bool isReady() const { return m_ready; }
    quint16 port() const;
    QString url(const QString& path) const;
    const TestCertificates& certificates() const { return m_certificates; }
    QString caFile() const { return m_certificates.caCertificateFile(); }
    HttpRequestProcessor* processor() const { return m_processor; }

    // "user<id>" with this password, through the engine.
    void addUserWithPassword(qint64 userId, const QString& password, bool isAdmin = false, bool active = true);

    // curl -s -i --cacert <test CA> <arguments...> <url of path>.
    CurlReply curl(const QString& path, const QStringList& arguments = {}) const;
    // POST /api/v1/login; the session id in hex, empty on failure.
    QString login(const QString& userName, const QString& password) const;

    // ws_client.py on /api/v1/events with the session cookie, stopping after `count` events.
    void startEventStream(QProcess* process, const QString& sessionId, int count) const;

    // Through the sqlite3 tool while the server's loop runs; the server re-reads the schema.
    bool runSql(const QString& sql) const;
    // The number a read-only query gives (a count), -1 when it fails.
    int queryNumber(const QString& sql) const;

private:
    TestCertificates m_certificates;
    NetworkMessageProcessor* m_networkMessageProcessor = nullptr;
    HttpRequestProcessor* m_processor = nullptr;
    bool m_ready = false;
};
