#pragma once

// The built server program in a child process for the web tests that need the whole program:
// a storage folder prepared with a test CA's certificate, users "user<id>" (1 an administrator)
// with one password, and rooms they are members of; then curl, a binary ping probe and the
// server's resident memory from /proc. Main thread only.

#include "ServerProcess.h"
#include "WebFixture.h"

#include <test_support/TestCertificates.h>

#include <QList>
#include <QSslSocket>
#include <QTemporaryDir>

#include <memory>

class BuiltWebServer
{
public:
    static const QString kPassword;

    enum Folder { FolderOnDisk, FolderInMemory };

    // Users 1..userCount, each a member of the rooms 10 .. 10 + roomCount - 1; the home folder in
    // /dev/shm when asked and there is one; `arguments` go to the program after the listener's.
    bool start(int userCount, int roomCount, Folder folder = FolderOnDisk, const QStringList& arguments = {});
    ~BuiltWebServer();

    quint16 port() const { return m_port; }
    ServerProcess& process() { return *m_process; }
    QString caFile() const { return m_certificates.caCertificateFile(); }
    QString databasePath() const;
    QString url(const QString& apiPath) const;
    qint64 residentBytes() const;
    bool isRunning() const;
    // The last `maxLines` lines of the server's output, then those of each crash report it wrote:
    // what a failed case shows, so that a crash on a CI machine can be read from its log.
    QString lastWords(int maxLines);

    // The session id (hex) of a JSON login; empty on failure.
    QString login(qint64 userId) const;
    // curl with the session as Bearer.
    CurlReply curlAs(const QString& sessionId, const QString& apiPath, const QStringList& arguments = {}) const;
    // The number the query's first row starts with.
    qint64 count(const QString& sql) const;

    // A binary connection that answers pings; the round trip in ms, -1 when none came in 10 s.
    std::unique_ptr<QSslSocket> pingProbe() const;
    qint64 pingMs(QSslSocket* probe);

private:
    std::unique_ptr<QTemporaryDir> m_home;
    TestCertificates m_certificates;
    std::unique_ptr<ServerProcess> m_process;
    quint16 m_port = 0;
    QByteArray m_probeBuffer;
    int m_nextPingId = 1;
};
