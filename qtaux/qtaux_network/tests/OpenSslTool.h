#pragma once

// Runs Debian's openssl command-line tool for the tests: fixtures made by an independent tool,
// and independent checks of what the code under test made. Blocks; never use it while the code
// under test must serve a peer on this thread's event loop.

#include <QByteArray>
#include <QStringList>

struct OpenSslToolResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

OpenSslToolResult runOpenSsl(const QStringList& arguments, const QByteArray& input = {});

// Writes `data` to `path`; false (with a test warning) when it cannot.
bool writeTestFile(const QString& path, const QByteArray& data);
QByteArray readTestFile(const QString& path);
