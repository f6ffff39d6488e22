/*
 * Runs the server as a child process and reads what it prints, with helpers that look at it from
 * outside. The constructor prepares the environment and start() applies it; the waits and output()
 * append new text to `m_output`, so a search covers earlier output as well. The free functions
 * take the port from that output, fetch the certificate, query a database through sqlite3 and read
 * the memory in use.
 */
#include "ServerProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslSocket>

#include <csignal>

namespace
{
constexpr int kWaitMillis = 120000;
}

ServerProcess::ServerProcess(const QString& homeFolder) : m_environment(QProcessEnvironment::systemEnvironment())
{
    // The XDG variables are set besides HOME because inherited values would take precedence over
    // the folders derived from it.
    m_environment.insert(QStringLiteral("HOME"), homeFolder);
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), homeFolder + QStringLiteral("/data"));
    m_environment.insert(QStringLiteral("XDG_STATE_HOME"), homeFolder + QStringLiteral("/state"));
    m_environment.insert(QStringLiteral("KORVEL_PASSWORD_HASH_COST"), QStringLiteral("8,1,1"));
    // Passwords set in the environment of the test run must not reach the server.
    for (const char* name : {"KORVEL_ADMIN_PASSWORD", "KORVEL_BOB_PASSWORD", "KORVEL_ALICE_PASSWORD"})
        m_environment.remove(QString::fromLatin1(name));
    // Standard error joins standard output, so readAll() returns both in one stream.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::~ServerProcess()
{
    // The child is killed and waited for, so it does not outlive this object.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void ServerProcess::start(const QStringList& arguments, const QByteArray& standardInput)
{
    m_process.setProcessEnvironment(m_environment);
    m_process.start(m_program, arguments);
    m_process.waitForStarted(kWaitMillis);
    if (!standardInput.isEmpty())
        m_process.write(standardInput);
    // The child sees the end of its input after the bytes written above, so a read of standard
    // input does not block forever.
    m_process.closeWriteChannel();
}

bool ServerProcess::waitForOutput(const QString& text, QDeadlineTimer deadline)
{
    return waitForOutputWhere([&text](const QString& output) { return output.contains(text); }, deadline);
}

bool ServerProcess::waitForOutputWhere(const std::function<bool(const QString& output)>& done, QDeadlineTimer deadline)
{
    for (;;) {
        // Output is read and tested before the state and the deadline, so the last lines of an
        // ended process still count, and even an expired deadline gets one test.
        m_output += QString::fromUtf8(m_process.readAll());
        if (done(m_output))
            return true;
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // One turn waits for the time left, at most two minutes: with 5000 ms left it waits 5000.
        // An endless deadline just takes further turns.
        m_process.waitForReadyRead(int(deadline.isForever() ? kWaitMillis : qMin<qint64>(deadline.remainingTime(), kWaitMillis)));
    }
}

bool ServerProcess::signalAndWait(int signalNumber)
{
    // A process that is not running has id 0, and kill() with 0 would signal the test's own
    // process group.
    if (m_process.state() == QProcess::NotRunning)
        return false;
    ::kill(pid_t(m_process.processId()), signalNumber);
    return waitForFinished();
}

bool ServerProcess::waitForFinished()
{
    // QProcess::waitForFinished() returns false for a process that has already ended, so the state
    // is checked first.
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(kWaitMillis);
    m_output += QString::fromUtf8(m_process.readAll());
    return finished;
}

const QString& ServerProcess::output()
{
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

// Returns after the process has ended or the wait ran out; the caller owns the returned object.
ServerProcess* ServerProcess::run(const QString& homeFolder, const QStringList& arguments,
                                  const QByteArray& standardInput)
{
    auto* process = new ServerProcess(homeFolder);
    process->start(arguments, standardInput);
    process->waitForFinished();
    return process;
}

QStringList ServerProcess::listenOn(const QString& storageDir)
{
    // Port 0: the system picks a free one; the listener's log line names it.
    return {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"), storageDir};
}

quint16 listeningPort(const QString& output)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Successfully bound to 127\\.0\\.0\\.1:(\\d+)")).match(output);
    return quint16(match.captured(1).toUInt());
}

QSslCertificate presentedCertificate(quint16 port)
{
    QSslSocket probe;
    // QueryPeer asks for the certificate but does not end the connection when it cannot be
    // verified, so a self-signed one can be fetched too.
    probe.setPeerVerifyMode(QSslSocket::QueryPeer);
    probe.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // A server that just started may still be writing its first turns to a slow disk.
    probe.waitForEncrypted(kWaitMillis);
    return probe.peerCertificate();
}

QList<QStringList> sqliteRows(const QString& databasePath, const QString& sql)
{
    QProcess sqlite;
    // The server may be in a write of its own: wait for its lock instead of failing.
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), databasePath, sql});
    QList<QStringList> rows;
    if (!sqlite.waitForFinished(kWaitMillis) || sqlite.exitCode() != 0) {
        // A failure comes back as one row with the error text, so a comparison of rows shows what
        // went wrong.
        rows.append({QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(sqlite.readAllStandardError())});
        return rows;
    }
    const QString text = QString::fromUtf8(sqlite.readAllStandardOutput());
    // sqlite3 separates columns with a bar, so "1|bob" becomes the row "1", "bob". A value that
    // holds a bar or a line break would be split as well.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        rows.append(line.split(u'|'));
    return rows;
}

qint64 residentBytes(qint64 processId)
{
    // Linux gives the figure in kB: "VmRSS: 5120 kB" becomes 5120 * 1024 = 5242880 bytes. A
    // process that is gone has no such file and yields 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
