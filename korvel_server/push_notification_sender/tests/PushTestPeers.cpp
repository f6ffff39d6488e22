/*
 * Runs two servers as child processes and lets a test steer and watch them by polling. The python
 * responder shares a temporary folder with the test: replies and delays go in as small files, and
 * the requests come back as JSON lines in requests.jsonl. nghttpd has no such folder, so its
 * printed output is gathered and searched instead. Both constructors block until the peer can be
 * used or has failed, so isRunning() has to be checked before the first request.
 */
#include "PushTestPeers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

namespace
{
// Only keeps a broken run from hanging; nothing is asserted about the time.
constexpr int kPatienceMs = 60000;

QString responderScript()
{
    return QStringLiteral(KORVEL_PUSH_TESTS_SOURCE_DIR "/https_responder.py");
}
}

HttpsResponder::HttpsResponder(const TestCertificates& certificates)
{
    // Errors of the script show up in the test's own output, while its standard output stays
    // readable for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"),
                    {responderScript(), certificates.serverCertificateFile(), certificates.serverKeyFile(), m_dir.path()});
    QDeadlineTimer patience(kPatienceMs);
    // The first output line is the port and also the sign of readiness. A process that died ends
    // the loop early, and m_port then stays 0.
    while (!m_process.canReadLine() && !patience.hasExpired() && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(100);
    if (m_process.canReadLine())
        m_port = quint16(m_process.readLine().trimmed().toUInt());
}

HttpsResponder::~HttpsResponder()
{
    // Killed and waited for, so the process is gone before its folder is removed.
    m_process.kill();
    m_process.waitForFinished();
}

void HttpsResponder::setReply(const QString& name, int status, const QByteArray& body)
{
    QFile statusFile(m_dir.filePath(name + QStringLiteral(".status")));
    if (statusFile.open(QIODevice::WriteOnly))
        statusFile.write(QByteArray::number(status));
    QFile bodyFile(m_dir.filePath(name + QStringLiteral(".body")));
    if (bodyFile.open(QIODevice::WriteOnly))
        bodyFile.write(body);
}

void HttpsResponder::setReplyDelay(const QString& name, int ms)
{
    QFile delayFile(m_dir.filePath(name + QStringLiteral(".delay")));
    if (delayFile.open(QIODevice::WriteOnly))
        delayFile.write(QByteArray::number(ms));
}

void HttpsResponder::clear()
{
    // The status and body files stay, so the last replies hold until setReply() changes them.
    QFile::remove(m_dir.filePath(QStringLiteral("requests.jsonl")));
    for (const char* name : {"tokens", "fcm"})
        QFile::remove(m_dir.filePath(QLatin1String(name) + QStringLiteral(".delay")));
}

QList<RecordedRequest> HttpsResponder::requests(const QString& pathPrefix) const
{
    QList<RecordedRequest> requests;
    QFile file(m_dir.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // A line still being written is read on the next call.
        if (!line.endsWith('}'))
            break;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (!object.value(QLatin1String("path")).toString().startsWith(pathPrefix))
            continue;
        requests.append({object.value(QLatin1String("method")).toString(), object.value(QLatin1String("path")).toString(),
                         object.value(QLatin1String("headers")).toObject(),
                         object.value(QLatin1String("body")).toString().toUtf8()});
    }
    return requests;
}

bool HttpsResponder::waitForRequests(int count, const QString& pathPrefix)
{
    QDeadlineTimer patience(kPatienceMs);
    // The file is read again from its start each time, so `count` covers every request since
    // clear(), not since this call.
    while (requests(pathPrefix).size() < count) {
        if (patience.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

Nghttpd::Nghttpd(const TestCertificates& certificates)
{
    // nghttpd takes its port on the command line, so one has to be picked before the start.
    m_port = freeLoopbackPort();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("nghttpd"),
                    {QStringLiteral("-v"), QStringLiteral("--echo-upload"), QStringLiteral("-a"),
                     QStringLiteral("127.0.0.1"), QString::number(m_port), certificates.serverKeyFile(),
                     certificates.serverCertificateFile()});
    if (!m_process.waitForStarted(kPatienceMs))
        return;
    // Ready once it accepts a connection.
    QDeadlineTimer patience(kPatienceMs);
    // An exit of nghttpd, for example because the port was taken meanwhile, ends the wait with
    // m_running still false.
    while (!patience.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (probe.waitForConnected(200)) {
            m_running = true;
            return;
        }
        QTest::qWait(50);
    }
}

Nghttpd::~Nghttpd()
{
    m_process.kill();
    m_process.waitForFinished();
}

QString Nghttpd::log()
{
    // readAll() gives only the output since the last call, so it is added to what was read before.
    m_log += QString::fromUtf8(m_process.readAll());
    return m_log;
}

bool Nghttpd::waitForLog(const QString& text, int count)
{
    QDeadlineTimer patience(kPatienceMs);
    // Counts over the whole life of the process: lines caused by an earlier test count too.
    while (log().count(text) < count) {
        if (patience.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

quint16 freeLoopbackPort()
{
    // Port 0 lets the system choose. The socket closes on return, which frees the port for the
    // caller.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}
