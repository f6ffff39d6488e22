/*
 * Starts a server process in a temporary home folder and waits until it accepts connections, then
 * records its port and certificate for the test. The folders and the certificate must be in place
 * before the process starts.
 */
#include "BuiltServer.h"

#include "TestServerCertificate.h"

#include <QDir>
#include <QFile>


const QString BuiltServer::kBobPassword = QStringLiteral("Bob-pass-1");
const QString BuiltServer::kAlicePassword = QStringLiteral("Alice-pass-1");

std::unique_ptr<BuiltServer> BuiltServer::start(const QStringList& extraArguments)
{
    auto server = std::make_unique<BuiltServer>();
    return server->launch(extraArguments) ? std::move(server) : nullptr;
}

bool BuiltServer::launch(const QStringList& extraArguments, const QMap<QString, QString>& environment)
{
    if (!home.isValid() || !storeTestSelfSignedCertificate(storagePath()) || !QDir().mkpath(tempPath()))
        return false;
    process = std::make_unique<ServerProcess>(home.path());
    process->environment().insert(QStringLiteral("KORVEL_BOB_PASSWORD"), kBobPassword);
    process->environment().insert(QStringLiteral("KORVEL_ALICE_PASSWORD"), kAlicePassword);
    process->environment().insert(QStringLiteral("TMPDIR"), tempPath());
    // Inserted last, so a test can replace the passwords or the folder set above.
    for (auto it = environment.begin(); it != environment.end(); ++it)
        process->environment().insert(it.key(), it.value());
    process->start(ServerProcess::listenOn(storagePath()) + extraArguments);
    // The port is parsed from the output, so this line must have appeared first.
    if (!process->waitForOutput(QStringLiteral("Waiting for incoming connections.")))
        return false;
    port = listeningPort(process->output());
    certificate = presentedCertificate(port);
    return port != 0 && !certificate.isNull();
}

qint64 BuiltServer::residentBytes()
{
    process->output();
    return ::residentBytes(process->processId());
}


QStringList BuiltServer::tempFiles() const
{
    QStringList files = QDir(tempPath()).entryList(QDir::Files | QDir::Hidden);
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process->processId()));
    // QDir counts links with no existing target as system entries, and descriptors of unnamed
    // files look like that.
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // A named file that the server holds open is listed twice, by name and by full path.
        if (target.startsWith(tempPath() + QLatin1Char('/')))
            files << target;
    }
    return files;
}
