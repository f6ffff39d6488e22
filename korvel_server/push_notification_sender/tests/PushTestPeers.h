#pragma once

// Real peers of the push service for tests, started by the test itself on 127.0.0.1 with the
// certificate of a throw-away test CA (test_support/TestCertificates.h): nghttpd (HTTP/2, the APNs
// endpoint, echoing uploads and logging every frame), and a python3 HTTPS responder for FCM and
// the push-token service. Main thread only; waiting serves the event loop.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <test_support/TestCertificates.h>

#include <memory>

// One request as the responder saw it.
struct RecordedRequest
{
    QString method;
    QString path;
    QJsonObject headers;
    QByteArray body;
};

class HttpsResponder
{
public:
    explicit HttpsResponder(const TestCertificates& certificates);
    ~HttpsResponder();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The reply to the push-token path ("tokens") or any other path ("fcm") from now on.
    void setReply(const QString& name, int status, const QByteArray& body);
    // Replies to such paths only after `ms` from now on.
    void setReplyDelay(const QString& name, int ms);
    // Every request so far, or those to paths that start with the prefix.
    QList<RecordedRequest> requests(const QString& pathPrefix = QString()) const;
    // Forgets the requests so far and the reply delays.
    void clear();
    // Serves the event loop until at least `count` requests to such paths arrived; false after a
    // long patience.
    bool waitForRequests(int count, const QString& pathPrefix = QString());

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

class Nghttpd
{
public:
    explicit Nghttpd(const TestCertificates& certificates);
    ~Nghttpd();

    bool isRunning() const { return m_running; }
    quint16 port() const { return m_port; }
    // Everything its -v log printed so far.
    QString log();
    // Serves the event loop until the log holds `text` `count` times; false after a long patience.
    bool waitForLog(const QString& text, int count = 1);

private:
    QProcess m_process;
    QString m_log;
    quint16 m_port = 0;
    bool m_running = false;
};

// A loopback TCP port that nothing listened on a moment ago.
quint16 freeLoopbackPort();
