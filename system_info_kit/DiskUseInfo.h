#pragma once

// One disk sample of a watched path: its volume's total and free bytes and the bytes the path
// itself uses (a file's size, or the files below a directory). A copyable value; null for a
// missing path.

#include <QMetaType>
#include <QString>

struct DiskUseInfo
{
    bool isNull = true;
    QString path;
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;
    qint64 usedBytes = 0;

    DiskUseInfo() = default;
    DiskUseInfo(const QString& path, qint64 totalBytes, qint64 freeBytes, qint64 usedBytes)
        : isNull(false), path(path), totalBytes(totalBytes), freeBytes(freeBytes), usedBytes(usedBytes)
    {
    }
};

Q_DECLARE_METATYPE(DiskUseInfo)
