/*
 * Runs a real slapd on loopback for tests, with its own certificates, configuration and database
 * under one folder. start must succeed before add and search are of use, since they run the
 * command line tools against the port it chose. They share runTool, which binds as the
 * administrator. The destructor stops the server.
 */
#include "Slapd.h"

#include "OpenSslTool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtDebug>

namespace
{
// Port 0 lets the system choose. The listener closes on return, which frees the port for slapd to
// bind.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}
}

// Asks slapd to end first, so it can close its database, and kills it after 5 s without an exit.
// The last wait reaps the process.
Slapd::~Slapd()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Works in order of need: certificates, configuration, process, open ports, base entries. It
// returns false at the first step that fails; a slapd already running by then is left to the
// destructor.
bool Slapd::start(const QString& folder, const QByteArray& databaseConfig)
{
    m_folder = folder;
    // slapd does not create its database directory itself. This also makes the folder that the
    // files below are written to.
    QDir().mkpath(folder + QStringLiteral("/db"));
    const QString ca = folder + QStringLiteral("/ca");
    const QString server = folder + QStringLiteral("/server");
    // Shared by both key requests; -nodes leaves the keys without a passphrase, which nobody could
    // type in for slapd.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The chain stops at the first failure and its order matters: the last command signs the
    // server's request with the CA made by the first. The extension file puts the IP address into
    // the server certificate, since clients connect by address and not by host name.
    if (!writeTestFile(folder + QStringLiteral("/san.ext"), "subjectAltName=IP:127.0.0.1\n")
        || runOpenSsl(QStringList{"req", "-x509"} + ecKey
                      + QStringList{"-keyout", ca + ".key", "-out", ca + ".crt", "-subj", "/CN=Korvel Test CA", "-days", "2"})
                   .exitCode != 0
        || runOpenSsl(QStringList{"req"} + ecKey
                      + QStringList{"-keyout", server + ".key", "-out", server + ".csr", "-subj", "/CN=127.0.0.1"})
                   .exitCode != 0
        || runOpenSsl({"x509", "-req", "-in", server + ".csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                       "-CAcreateserial", "-out", server + ".crt", "-days", "2", "-extfile", folder + "/san.ext"})
                   .exitCode != 0)
        return false;

    // databaseConfig is added after the substitution, so percent signs in it stay as they are, and
    // after the database line, so its directives apply to this database.
    const QByteArray config = QStringLiteral(
        "include /etc/ldap/schema/core.schema\n"
        "include /etc/ldap/schema/cosine.schema\n"
        "include /etc/ldap/schema/inetorgperson.schema\n"
        "modulepath /usr/lib/ldap\n"
        "moduleload back_mdb\n"
        "pidfile %1/slapd.pid\n"
        "TLSCACertificateFile %1/ca.crt\n"
        "TLSCertificateFile %1/server.crt\n"
        "TLSCertificateKeyFile %1/server.key\n"
        "database mdb\n"
        "maxsize 10485760\n"
        "suffix \"%2\"\n"
        "rootdn \"%3\"\n"
        "rootpw %4\n"
        "directory %1/db\n")
                                  .arg(folder, QLatin1String(Suffix), QLatin1String(AdminDn), QLatin1String(AdminPassword))
                                  .toUtf8()
                              + databaseConfig;
    if (!writeTestFile(folder + QStringLiteral("/slapd.conf"), config))
        return false;

    m_ldapPort = freePort();
    m_ldapsPort = freePort();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The -d option, even at level 0, keeps slapd in the foreground. Without it slapd would
    // detach, and m_process would no longer be the server to watch and stop.
    m_process.start(QStringLiteral("/usr/sbin/slapd"),
                    {QStringLiteral("-f"), folder + QStringLiteral("/slapd.conf"), QStringLiteral("-h"),
                     QStringLiteral("ldap://127.0.0.1:%1/ ldaps://127.0.0.1:%2/").arg(m_ldapPort).arg(m_ldapsPort),
                     QStringLiteral("-d"), QStringLiteral("0")});
    if (!m_process.waitForStarted(5000)) {
        qWarning() << "slapd did not start:" << m_process.errorString();
        return false;
    }
    // A started process is not yet listening, so both ports are polled for up to 15 s. The loop
    // gives up early if slapd exits, for example over a bad configuration.
    const QDeadlineTimer deadline(15000);
    while (!(accepts(m_ldapPort) && accepts(m_ldapsPort))) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            qWarning() << "slapd is not listening:" << m_process.readAll();
            return false;
        }
        QThread::msleep(50);
    }
    // The suffix entry comes first because ou=people needs its parent to exist; the blank line
    // separates the two LDIF records.
    return add(QStringLiteral("dn: %1\nobjectClass: dcObject\nobjectClass: organization\no: Example\ndc: example\n\n"
                              "dn: ou=people,%1\nobjectClass: organizationalUnit\nou: people\n")
                   .arg(QLatin1String(Suffix))
                   .toUtf8());
}

bool Slapd::runTool(const QString& tool, const QStringList& arguments, const QByteArray& input, QByteArray* output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, QStringList{QStringLiteral("-x"), QStringLiteral("-H"),
                                    QStringLiteral("ldap://127.0.0.1:%1").arg(m_ldapPort), QStringLiteral("-D"),
                                    QLatin1String(AdminDn), QStringLiteral("-w"), QLatin1String(AdminPassword)}
                            + arguments);
    process.write(input);
    // Signals the end of input; ldapmodify reads its records from there and would otherwise wait
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << tool << arguments << "failed:" << process.readAll();
        return false;
    }
    *output = process.readAll();
    return true;
}

// With -a, records without a changetype are taken as entries to add.
bool Slapd::add(const QByteArray& ldif) const
{
    QByteArray output;
    return runTool(QStringLiteral("ldapmodify"), {QStringLiteral("-a")}, ldif, &output);
}

// Empty when nothing matches and also when the tool fails; a failure shows just as runTool's
// warning.
QByteArray Slapd::search(const QString& filter, const QStringList& attributes) const
{
    QByteArray output;
    runTool(QStringLiteral("ldapsearch"), QStringList{QStringLiteral("-LLL"), QStringLiteral("-b"), QLatin1String(Suffix), filter} + attributes,
            {}, &output);
    return output;
}
