/*
 * Collects a script's output and answers waits from it. Each wait splits the whole of output again
 * through lines, so a line seen by one call is still there for the next.
 */
#include "ScriptClient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QtDebug>

ScriptClient::~ScriptClient()
{
    // End of input lets the script finish by itself; after 5 seconds it is killed, and the last
    // wait collects it.
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

QList<QByteArray> ScriptClient::lines()
{
    output += process.readAllStandardOutput();
    QList<QByteArray> all = output.split('\n');
    // The last piece is empty or a line still being printed: "open", a newline and "12" yield only
    // "open" until the next newline arrives.
    all.removeLast();
    return all;
}

bool ScriptClient::waitForOpen()
{
    while (!lines().contains("open")) {
        // The 60 seconds apply to each wait for output, not to the whole call.
        if (!process.waitForReadyRead(60000)) {
            qWarning() << "script" << output << process.readAllStandardError();
            return false;
        }
    }
    return true;
}

QString ScriptClient::result(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        for (const QByteArray& line : lines()) {
            if (!line.isEmpty() && line != "open")
                return QString::fromUtf8(line);
        }
        // An ended script is given up only when its remaining output has been read.
        if (elapsed.elapsed() >= timeoutMs || (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0))
            break;
        process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(50, timeoutMs - elapsed.elapsed()))));
    }
    // Short time-outs serve as polls, where silence is no failure worth logging.
    if (timeoutMs > 100)
        qWarning() << "script output" << output << process.readAllStandardError();
    return {};
}

QString ScriptClient::lineAfterOpen(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QList<QByteArray> all = lines();
        // Empty lines still count here, whereas result skips them.
        all.removeAll("open");
        if (all.size() >= count)
            return QString::fromUtf8(all.at(count - 1));
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return {};
        process.waitForReadyRead(50);
    }
}

bool ScriptClient::waitForFinished()
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
}
