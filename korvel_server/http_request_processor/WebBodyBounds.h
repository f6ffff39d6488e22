#pragma once

// The bounds on request bodies the web layer sets on its HTTP server, with defaults no real
// deployment meets: bytes of bodies in memory in all and per client address, the slowest a body
// may arrive after its grace period, bytes of uploads in temporary files in all and per address,
// the free space their file system keeps (the larger of a size and a share of it), and parts of
// one upload; and how long a connection may idle, or not take its answers. Set from "NAME=VALUE"
// texts (the "--http-limit" option); a plain value, any thread.

#include <QString>
#include <QStringList>

struct WebBodyBounds
{
    // An address's share holds a message route's longest body.
    qint64 memoryBytes = 134217728;
    qint64 memoryBytesPerAddress = 67108864;
    qint64 slowBodyGraceSeconds = 20;
    qint64 slowBodyMinBytesPerSecond = 1024;
    qint64 uploadBytes = 8589934592;
    qint64 uploadBytesPerAddress = 2147483648;
    qint64 uploadReserveBytes = 1073741824;
    qint64 uploadReservePercent = 5;
    qint64 uploadParts = 1000;
    qint64 idleTimeoutSeconds = 60;

    // "body-memory-mib=64" and the like (the names of `names()`); false with the reason for an
    // unknown name or a value that is not a positive number.
    bool set(const QString& setting, QString* error);
    // All of them, in order; false at the first bad one.
    bool setAll(const QStringList& settings, QString* error);
    // Every name with its default, for the option's help.
    static QString describe();
};
