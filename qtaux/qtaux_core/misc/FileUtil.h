#pragma once

// Reads and writes whole files. Failures are logged (critical) and reported as false; nothing
// throws. Stateless: callable from any thread.

#include <QByteArray>
#include <QString>

class FileUtil
{
public:
    FileUtil() = delete;

    // On success *out holds the whole content; on failure *out is untouched.
    static bool readAll(const QString& path, QByteArray* out);

    // Writes into a temporary file beside the target and renames it over the target only when all
    // bytes are written, so a failed write leaves the old content in place.
    static bool writeAll(const QString& path, const QByteArray& data);
};
