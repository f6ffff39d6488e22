/*
 * Runs a KorvelServer with its HTTP API inside the test process and reaches it through child
 * programs such as curl, sqlite3 and python3. The server works on the test's own event loop, so
 * runChild keeps that loop turning while it waits. The constructor installs the certificate before
 * it connects the request processor. prepareStorage is separate from the fixture: it writes a
 * database for a server that is started later as its own process.
 */
#include "WebFixture.h"

#include <http_request_processor/HttpRequestProcessor.h>
#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <network_message_processor/NetworkMessageProcessor.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/User.h>

#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

ProcessOutput runChild(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    ProcessOutput result;
    if (!process.waitForStarted(10000))
        return result;
    if (!input.isEmpty())
        process.write(input);
    // The child sees the end of its input once the written bytes are out; a program that reads to
    // the end would otherwise never finish.
    process.closeWriteChannel();
    const QDeadlineTimer patience(120000);
    // waitForFinished would block the event loop, and a curl call to the fixture's server would
    // then wait for an answer that this same thread has to give.
    while (process.state() != QProcess::NotRunning && !patience.hasExpired())
        QTest::qWait(5);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // An exit code means nothing after a crash, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

QJsonObject CurlReply::json() const
{
    // A body that is not a JSON object gives an empty object, so callers that read a key from it
    // get a default value.
    return QJsonDocument::fromJson(body).object();
}

namespace
{

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

WebFixture::WebFixture(const QString& webRootDir)
{
    const TestCertificates* certificates = TestCertificates::shared();
    if (!isValid() || !certificates)
        return;
    m_certificates = *certificates;
    // Tests check logic, not the cost of Argon2.
    PasswordHash::setCost({64, 1, 1});
    // The listener takes the stored certificate once it is committed, and keeps its port.
    QSignalSpy changed(server()->sslCertificateManager(), SIGNAL(changed()));
    engine()->serverPropertyEngine()->setServerSslOptions(
        ServerSslOptions(true, readText(m_certificates.serverCertificateFile()),
                         readText(m_certificates.serverKeyFile()), QString()));
    // The spy was created before the options were set, so a signal sent during that call is
    // already counted. wait sees only new signals and would run into its time-out in that case.
    if (changed.isEmpty() && !changed.wait(30000))
        return;
    m_networkMessageProcessor = new NetworkMessageProcessor(server(), server());
    m_processor = HttpRequestProcessor::create(server(), m_networkMessageProcessor, webRootDir, server());
    QObject::connect(server(), &KorvelServer::httpRequest, m_processor, &HttpRequestProcessor::onHttpRequest);
    // Set last, after all steps have succeeded; the early returns above skip it.
    m_ready = true;
}

WebFixture::~WebFixture() = default;

quint16 WebFixture::port() const
{
    return server()->listenHostPort().port();
}

QString WebFixture::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

void WebFixture::addUserWithPassword(qint64 userId, const QString& password, bool isAdmin, bool active)
{
    // The name is always "user" plus the id, so user 7 logs in as "user7".
    engine()->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), PasswordHash::make(password),
                                            active ? UserStatus::Active : UserStatus::Suspended, isAdmin,
                                            UserProperties(), 1, 1));
}

CurlReply runCurl(const QString& caFile, const QString& url, const QStringList& arguments)
{
    // The -i option puts the response head in front of the body, and the parsing below depends on
    // that.
    const ProcessOutput run = runChild(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-i"),
                                                                           QStringLiteral("--cacert"), caFile}
                                                                   + arguments + QStringList{url});
    CurlReply reply;
    if (run.exitCode != 0) {
        qWarning() << "curl failed" << run.exitCode << run.errors;
        // The reply stays as constructed, so a test sees no body and no headers, and the reason is
        // in the log.
        return reply;
    }
    // The first empty line divides head from body. For "HTTP/1.1 200 OK", one header "A: 1" and
    // the body "{}", end is 21: the head takes 25 bytes with its four closing ones, the body
    // starts at 25 and the status is the second word, 200.
    const qsizetype end = run.output.indexOf("\r\n\r\n");
    reply.head = run.output.left(end + 4);
    reply.body = run.output.mid(end + 4);
    const QList<QByteArray> lines = run.output.left(end).split('\n');
    reply.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting at the newline leaves a carriage return on each line, which trimming removes.
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        const QString name = QString::fromLatin1(line.left(colon)).toLower();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        // Names are stored in lower case and must be looked up that way. A repeated header keeps
        // all its values in order, joined by newlines, so two Set-Cookie headers give two lines.
        reply.headers[name] = reply.headers.contains(name) ? reply.headers[name] + QLatin1Char('\n') + value : value;
    }
    return reply;
}

bool prepareStorage(const QString& storageDir, const TestCertificates& certificates,
                    const std::function<void(Engine* engine)>& fill)
{
    if (!QDir().mkpath(storageDir))
        return false;
    QFile::setPermissions(storageDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto* storageImpl = new StorageImpl(storageDir + QStringLiteral("/korvel_server_database_v9.db"), nullptr);
    // The engine lives only until this function returns, so it is gone before the caller starts a
    // server on the same database.
    std::unique_ptr<Engine> engine(Engine::create(createStorageCache(storageImpl, nullptr), nullptr));
    engine->serverPropertyEngine()->setServerSslOptions(ServerSslOptions(
        true, readText(certificates.serverCertificateFile()), readText(certificates.serverKeyFile()), QString()));
    // Has to come before fill, which may hash passwords for the users it creates.
    PasswordHash::setCost({64, 1, 1});
    fill(engine.get());
    // The storage writes its batch at the end of the turn.
    QTest::qWait(50);
    return true;
}

CurlReply WebFixture::curl(const QString& path, const QStringList& arguments) const
{
    return runCurl(caFile(), url(path), arguments);
}

void WebFixture::startEventStream(QProcess* process, const QString& sessionId, int count) const
{
    // Starting does not wait for the script. Its handshake is answered by the server on this
    // thread, so the caller has to let the event loop run before the streams can open.
    process->start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(WEB_TEST_SCRIPTS_DIR "/ws_client.py"),
                    QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(port()), caFile(),
                    QStringLiteral("KorvelUserSessionId=") + sessionId, QString::number(count)});
}

bool WebFixture::runSql(const QString& sql) const
{
    // The statement is run by a separate program on the database file and goes past the engine,
    // which gets no event for the change.
    const ProcessOutput run = runChild(QStringLiteral("sqlite3"), {dirPath() + QStringLiteral("/korvel.db"), sql});
    if (run.exitCode != 0)
        qWarning() << run.errors;
    return run.exitCode == 0;
}

int WebFixture::queryNumber(const QString& sql) const
{
    const ProcessOutput run =
        runChild(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), dirPath() + QStringLiteral("/korvel.db"), sql});
    // Only a failed sqlite3 run gives -1. No rows, or text that is not a single whole number,
    // gives 0.
    return run.exitCode == 0 ? run.output.trimmed().toInt() : -1;
}

QString WebFixture::login(const QString& userName, const QString& password) const
{
    const QJsonObject body{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}};
    const CurlReply reply = curl(QStringLiteral("/api/v1/login"),
                                 {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                  QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))});
    // A refused login and a failed curl call both end as an empty string here.
    return reply.json().value(QStringLiteral("userSessionId")).toString();
}
