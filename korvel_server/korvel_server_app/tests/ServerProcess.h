#pragma once

// The built server program in a child process, for the tests: its environment keeps it inside the
// test's temporary folder (home, data and crash-report folders), with a cheap password hash and
// no default-account passwords unless a test sets them; output is both channels merged.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QStringList>

#include <functional>

class ServerProcess
{
public:
    explicit ServerProcess(const QString& homeFolder);
    ~ServerProcess();

    QProcessEnvironment& environment() { return m_environment; }
    // The server program unless changed.
    void setProgram(const QString& program) { m_program = program; }

    // Starts the program; `standardInput` is written and the channel closed.
    void start(const QStringList& arguments, const QByteArray& standardInput = {});
    // Waits until the output holds `text`; false when the program ended without it, or the
    // deadline passed.
    bool waitForOutput(const QString& text, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Waits until `done` holds for the output so far; false when the program ended first, or the
    // deadline passed.
    bool waitForOutputWhere(const std::function<bool(const QString& output)>& done,
                            QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Sends the signal and waits for the end.
    bool signalAndWait(int signalNumber);
    bool waitForFinished();
    qint64 processId() const { return m_process.processId(); }

    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }
    const QString& output();

    // Runs to the end: for command lines on which the program stops by itself.
    static ServerProcess* run(const QString& homeFolder, const QStringList& arguments,
                              const QByteArray& standardInput = {});

    // The default arguments of a test server on a free loopback port.
    static QStringList listenOn(const QString& storageDir);

private:
    QProcess m_process;
    QString m_program = QStringLiteral(KORVEL_SERVER_APP_PATH);
    QProcessEnvironment m_environment;
    QString m_output;
};

// The port of the server's "Successfully bound to 127.0.0.1:<port>" line; 0 when none.
quint16 listeningPort(const QString& output);
// The certificate the server presents, read once so that real clients can trust exactly it.
QSslCertificate presentedCertificate(quint16 port);

// The process's resident memory (VmRSS) in bytes; 0 when it cannot be read.
qint64 residentBytes(qint64 processId);

// Rows of a query through the sqlite3 command-line tool, columns split at "|".
QList<QStringList> sqliteRows(const QString& databasePath, const QString& sql);
