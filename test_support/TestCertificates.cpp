/*
 * Builds a two-level certificate chain by running the openssl program: a self-signed CA, a server
 * key with its signing request, then the certificate the CA signs from that request. make() stores
 * the folder first, since the path getters build on it, and gives up at the first step that fails.
 * shared() calls it once per process on a temporary folder.
 */
#include "TestCertificates.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

bool runOpenSsl(const QStringList& arguments)
{
    QProcess process;
    // Merged, so the readAll() in the warning also holds what openssl wrote to standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when the program could not be started; the exit code means
    // something only after a normal exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "openssl" << arguments << "failed:" << process.readAll();
        return false;
    }
    return true;
}

} // namespace

bool TestCertificates::make(const QString& folder, const QStringList& names)
{
    m_folder = folder;
    QDir().mkpath(folder);
    QStringList alternatives;
    for (const QString& name : names)
        alternatives << (QHostAddress(name).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + name;
    const QString extensions = folder + QStringLiteral("/san.ext");
    QFile file(extensions);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("subjectAltName=" + alternatives.join(QLatin1Char(',')).toUtf8() + "\n") < 0)
        return false;
    file.close();

    const QString ca = folder + QStringLiteral("/ca");
    const QString server = folder + QStringLiteral("/server");
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString commonName = names.isEmpty() ? QStringLiteral("127.0.0.1") : names.first();
    // The order matters: the last run reads the CA pair and server.csr that the first two wrote.
    return runOpenSsl(QStringList{"req", "-x509"} + ecKey
                      + QStringList{"-keyout", ca + ".key", "-out", ca + ".crt", "-subj", "/CN=Korvel Test CA", "-days", "2"})
        && runOpenSsl(QStringList{"req"} + ecKey
                      + QStringList{"-keyout", server + ".key", "-out", server + ".csr", "-subj", "/CN=" + commonName})
        && runOpenSsl({"x509", "-req", "-in", server + ".csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                       "-CAcreateserial", "-out", server + ".crt", "-days", "2", "-extfile", extensions});
}

const TestCertificates* TestCertificates::shared()
{
    static QTemporaryDir folder;
    static TestCertificates certificates;
    // A failure is remembered too, so later calls return null without running openssl again.
    static const bool isMade = folder.isValid() && certificates.make(folder.path());
    return isMade ? &certificates : nullptr;
}
