#pragma once

// The built server in a child process on a free loopback port, ready for clients: the test
// certificate stored before its start (no key to make), bob and alice seeded with the passwords
// below, its temporary files (TMPDIR) in a folder of its own, further command-line options as the
// test gives them. Reading its memory also drains its output, so a test that floods it keeps its
// log pipe from filling.

#include "ServerProcess.h"

#include <QMap>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct BuiltServer
{
    static const QString kBobPassword;
    static const QString kAlicePassword;

    QTemporaryDir home;
    std::unique_ptr<ServerProcess> process;
    quint16 port = 0;
    QSslCertificate certificate;

    // Null when the server did not come up.
    static std::unique_ptr<BuiltServer> start(const QStringList& extraArguments = {});
    // Starts this one, with further variables in its environment; false when it did not come up.
    bool launch(const QStringList& extraArguments, const QMap<QString, QString>& environment = {});

    // The resident set size of the server, from /proc.
    qint64 residentBytes();

    QString storagePath() const { return home.filePath(QStringLiteral("storage")); }
    QString tempPath() const { return home.filePath(QStringLiteral("tmp")); }
    // Named files in the temporary folder and the server's open unnamed ones there (Linux makes
    // temporary files without a name until one is asked for).
    QStringList tempFiles() const;
};
