/*
 * Fills a storage folder through an engine in the test process, then starts the server program on
 * it and works with that program from outside. start creates the folder and the process that most
 * other methods use, so it has to succeed first. HTTP calls go through curl, pings through a TLS
 * socket, and row counts are read straight from the database file.
 */
#include "BuiltWebServer.h"

#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSslCertificate>

#include <csignal>

using namespace client_server_protocol;

namespace
{
// The last lines of a text, without the carriage returns that the test's log would show as '?'.
QString lastLines(QString text, int maxLines)
{
    text.remove(QLatin1Char('\r'));
    qsizetype from = text.size();
    // Runs one newline further than maxLines because the output usually ends in one. For "a, b,
    // c", each followed by a newline, and maxLines 2, from goes 6, 5, 3, 1 and the text from index
    // 2 on, "b" and "c", is returned. With too few newlines from becomes -1 and the whole text is
    // kept. The test for from > 0 stops a search from -1, which Qt takes as the last character.
    for (int lines = 0; from > 0 && lines <= maxLines; ++lines)
        from = text.lastIndexOf(QLatin1Char('\n'), from - 1);
    return from < 0 ? text : text.sliced(from + 1);
}
}

const QString BuiltWebServer::kPassword = QStringLiteral("Secret-1!");

bool BuiltWebServer::start(int userCount, int roomCount, Folder folder, const QStringList& arguments)
{
    const QString memory = QStringLiteral("/dev/shm");
    m_home = folder == FolderInMemory && QFileInfo(memory).isDir()
                 ? std::make_unique<QTemporaryDir>(memory + QStringLiteral("/korvel-web-XXXXXX"))
                 : std::make_unique<QTemporaryDir>();
    const TestCertificates* certificates = TestCertificates::shared();
    if (!m_home->isValid() || !certificates)
        return false;
    m_certificates = *certificates;
    const QString storage = m_home->filePath(QStringLiteral("storage"));
    // The lambda runs inside prepareStorage, which lowers the password hash cost first, so hashing
    // once per user stays cheap.
    const bool prepared = prepareStorage(storage, m_certificates, [&](Engine* engine) {
        QList<UserToRoomRelation> members;
        for (qint64 id = 1; id <= userCount; ++id) {
            engine->userEngine()->createUser(User(id, QStringLiteral("user%1").arg(id), PasswordHash::make(kPassword),
                                                  UserStatus::Active, id == 1, UserProperties(), 1, 1));
            // Room 0 is only a placeholder; the room loop below replaces it before the relation is
            // used.
            members.append(UserToRoomRelation(id, 0, UserToRoomRelationProperties()));
        }
        for (qint64 roomId = 10; roomId < 10 + roomCount; ++roomId) {
            // The one list is rewritten for each room. With two users and two rooms it holds (1,
            // 10), (2, 10) for the first room and (1, 11), (2, 11) for the second.
            for (UserToRoomRelation& member : members)
                member = UserToRoomRelation(member.userId(), roomId, UserToRoomRelationProperties());
            engine->roomEngine()->createRoom(
                Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1), members);
        }
    });
    if (!prepared)
        return false;
    m_process = std::make_unique<ServerProcess>(m_home->path());
    m_process->start(ServerProcess::listenOn(storage) + arguments);
    // The port is read from the program's output, so this line has to have appeared before
    // listeningPort looks for it.
    if (!m_process->waitForOutput(QStringLiteral("Waiting for incoming connections.")))
        return false;
    m_port = listeningPort(m_process->output());
    // Zero means that no port was found, and counts as a failed start.
    return m_port != 0;
}

BuiltWebServer::~BuiltWebServer()
{
    // The program must end before the members go, since destroying m_home removes the folder that
    // holds its storage.
    if (m_process && isRunning())
        m_process->signalAndWait(SIGTERM);
}

QString BuiltWebServer::databasePath() const
{
    // The file name has to match the one prepareStorage creates.
    return m_home->filePath(QStringLiteral("storage/korvel_server_database_v9.db"));
}

QString BuiltWebServer::url(const QString& apiPath) const
{
    // apiPath is filled in last, so a percent sign followed by digits in it cannot be mistaken for
    // a place marker.
    return QStringLiteral("https://127.0.0.1:%1/api/v1/%2").arg(m_port).arg(apiPath);
}

qint64 BuiltWebServer::residentBytes() const
{
    return ::residentBytes(m_process->processId());
}

bool BuiltWebServer::isRunning() const
{
    // Signal 0 only asks whether the process exists. A pid of 0 would mean the caller's own
    // process group and succeed, so the id is checked as well.
    return ::kill(pid_t(m_process->processId()), 0) == 0 && m_process->processId() > 0;
}

QString BuiltWebServer::login(qint64 userId) const
{
    const QJsonObject body{{QStringLiteral("userName"), QStringLiteral("user%1").arg(userId)},
                           {QStringLiteral("password"), kPassword}};
    const CurlReply reply = runCurl(caFile(), url(QStringLiteral("login")),
                                    {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                     QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))});
    // After a failed curl call or a reply that is not JSON the object is empty, which makes the
    // result an empty string.
    return reply.json().value(QStringLiteral("userSessionId")).toString();
}

CurlReply BuiltWebServer::curlAs(const QString& sessionId, const QString& apiPath, const QStringList& arguments) const
{
    return runCurl(caFile(), url(apiPath),
                   QStringList{QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + sessionId} + arguments);
}

qint64 BuiltWebServer::count(const QString& sql) const
{
    // A query without rows gives 0 as well, since value falls back to defaults.
    return sqliteRows(databasePath(), sql).value(0).value(0).toLongLong();
}

std::unique_ptr<QSslSocket> BuiltWebServer::pingProbe() const
{
    return connectTlsClient(m_port, QSslCertificate::fromPath(caFile()).value(0));
}

qint64 BuiltWebServer::pingMs(QSslSocket* probe)
{
    // Each ping gets its own id, so a late answer to an earlier ping that timed out is skipped
    // below and not taken for this one. m_probeBuffer is kept between calls and is not tied to a
    // probe, so calls should stay with one probe.
    const int id = m_nextPingId++;
    QElapsedTimer elapsed;
    elapsed.start();
    probe->write(frameOf(PingRequest(id, 0, 0)));
    while (elapsed.elapsed() < 10000) {
        const QList<QByteArray> envelopes = readEnvelopes(probe, m_probeBuffer, 1);
        // Nothing read ends the wait early with -1, before the 10 seconds are over.
        if (envelopes.isEmpty())
            return -1;
        for (const QByteArray& envelope : envelopes) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
            if (message && message->type() == PingResponse().type()
                && static_cast<const Response&>(*message).requestId() == id)
                return elapsed.elapsed();
        }
    }
    return -1;
}

QString BuiltWebServer::lastWords(int maxLines)
{
    // start may have failed before there was a process. Once there is one, m_home exists too.
    if (!m_process)
        return {};
    QString words = QStringLiteral("--- the server's last %1 lines of output ---\n").arg(maxLines)
                    + lastLines(m_process->output(), maxLines);
    QDirIterator reports(m_home->path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (reports.hasNext()) {
        const QString path = reports.next();
        QFile report(path);
        // The filter matches any log below the home folder, so the path decides which of them are
        // crash reports.
        if (!path.contains(QStringLiteral("crash_reports")) || !report.open(QIODevice::ReadOnly))
            continue;
        words += QStringLiteral("\n--- crash report %1 ---\n").arg(path)
                 + lastLines(QString::fromUtf8(report.readAll()), maxLines);
    }
    return words;
}
