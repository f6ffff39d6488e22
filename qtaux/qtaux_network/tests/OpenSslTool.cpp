/*
 * Runs the openssl tool and moves bytes to and from files for tests; failures come back in the
 * return value and do not end the test.
 */
#include "OpenSslTool.h"

#include <QFile>
#include <QProcess>
#include <QtDebug>

OpenSslToolResult runOpenSsl(const QStringList& arguments, const QByteArray& input)
{
    OpenSslToolResult result;
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // A tool that cannot start leaves the defaults, finished false and exitCode -1, so a check for
    // exit code 0 fails.
    if (!process.waitForStarted())
        return result;
    process.write(input);
    // Closing standard input gives the tool its end of file; one that reads to the end would
    // otherwise wait out the 120 seconds.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    if (!result.finished || result.exitCode != 0)
        qWarning().noquote() << "openssl" << arguments.join(QLatin1Char(' ')) << "failed:" << result.errors;
    return result;
}

bool writeTestFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        qWarning() << "Cannot write" << path;
        return false;
    }
    return true;
}

QByteArray readTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
