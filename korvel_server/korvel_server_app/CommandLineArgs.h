#pragma once

// The server program's command line, read and checked once at start-up: a plain value holding
// what the options say, with the defaults of the absent ones. Built over QCommandLineParser, so
// help ("-h", "--help", "--help-all"), version ("-v", "--version") and the parser's own errors
// behave as that parser does; a single dash also introduces a long option ("-listen").
//
// Every "--cloud" argument is taken out before the parser sees it and turns cloud mode on; only in
// cloud mode do "--control-server" (then required) and "--idle-timeout-in-sec" exist.
//
// Construction never returns with a bad value: a failed check logs its message (critical) and ends
// the process at once with exit code 1, as does a command line without any option (after the
// help); help and version end it with 0. A fully built value has a valid listen address, a
// non-empty storage folder and, in cloud mode, a valid control server address.
//
// With "--create-admin" or "--change-password" and no "--password", the password is read as one
// line from standard input (asked for, without echo, on a terminal), so it need not stand in the
// process list. Main thread, at start-up only.

#include <korvel_server_core/KorvelServerConfig.h>
#include <qtaux_core/prime/HostPort.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QCommandLineOption;
class QCoreApplication;

class CommandLineArgs
{
public:
    explicit CommandLineArgs(const QCoreApplication& application);

    bool cloud() const { return m_cloud; }
    const HostPort& listen() const { return m_listen; }
    const QString& storageDir() const { return m_storageDir; }
    bool createAdmin() const { return m_createAdmin; }
    bool changePassword() const { return m_changePassword; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const HostPort& controlServer() const { return m_controlServer; }
    qint32 idleTimeoutInSec() const { return m_idleTimeoutInSec; }
    qint32 webApiSessionTimeout() const { return m_webApiSessionTimeout; }
    qint32 mobileSessionTimeout() const { return m_mobileSessionTimeout; }
    const QString& testDataFillerConfig() const { return m_testDataFillerConfig; }
    const QString& webRootDir() const { return m_webRootDir; }
    const QString& logDir() const { return m_logDir; }
    const QStringList& extraCaCertificates() const { return m_extraCaCertificates; }
    // The "--http-limit" settings, each "NAME=VALUE" and already checked (WebBodyBounds).
    const QStringList& httpLimits() const { return m_httpLimits; }
    // The "--hold-limit" settings, each "NAME=VALUE" and already checked (ClientLedgerBounds).
    const QStringList& holdLimits() const { return m_holdLimits; }
    ClientLedgerBounds holdBounds() const;
    // Open connections the listener takes from one client address (an IPv6 /64) and in all.
    qint32 maxConnectionsPerAddress() const { return m_maxConnectionsPerAddress; }
    qint32 maxConnections() const { return m_maxConnections; }

    // "'--listen'" for the option "listen".
    static QString quotedOptionName(const QCommandLineOption& option);
    // One example section of the help: CR LF CR LF, "Example (title):", CR LF, two blanks, the
    // program as invoked, then " --name value" per pair (a switch's empty value leaves one blank).
    static QString appendExamplesToHelp(const QString& title,
                                        const QList<QPair<QCommandLineOption, QString>>& optionsAndValues);

private:
    bool m_cloud = false;
    HostPort m_listen;
    QString m_storageDir = QStringLiteral("./storage");
    bool m_createAdmin = false;
    bool m_changePassword = false;
    QString m_userName;
    QString m_password;
    HostPort m_controlServer;
    qint32 m_idleTimeoutInSec = 0;
    qint32 m_webApiSessionTimeout = 1800;
    qint32 m_mobileSessionTimeout = 604800;
    QString m_testDataFillerConfig;
    QString m_webRootDir;
    QString m_logDir;
    QStringList m_extraCaCertificates;
    QStringList m_httpLimits;
    QStringList m_holdLimits;
    qint32 m_maxConnectionsPerAddress = KorvelServerConfig::DefaultMaxConnectionsPerAddress;
    qint32 m_maxConnections = KorvelServerConfig::DefaultMaxConnections;
};
