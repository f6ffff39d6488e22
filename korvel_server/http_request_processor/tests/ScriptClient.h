#pragma once

// A client script in a child process (python3) and what it has printed so far: it prints "open"
// once its connections are up, then result lines. Reading never loses a line to the next wait;
// the script is ended when the value goes. Main thread only.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

struct ScriptClient
{
    QProcess process;
    QByteArray output;

    ~ScriptClient();

    // The complete lines printed so far.
    QList<QByteArray> lines();
    bool waitForOpen();
    // The first line after "open"; empty when none came in time.
    QString result(int timeoutMs);
    // The `count`-th line after "open"; empty when it did not come in time.
    QString lineAfterOpen(int count, int timeoutMs);
    bool waitForFinished();
};
