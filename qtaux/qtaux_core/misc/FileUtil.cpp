/*
 * Reads a file chunk by chunk into a local buffer that reaches the caller only after a clean end
 * of file, and writes through QSaveFile, whose commit is the one step that changes the target.
 */
#include <qtaux_core/misc/FileUtil.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
constexpr qint64 ReadChunkSize = 16384;
}

bool FileUtil::readAll(const QString& path, QByteArray* out)
{
    if (!QFileInfo::exists(path)) {
        qCritical() << "File does not exist:" << path << ".";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file:" << path << ".";
        return false;
    }
    QByteArray content;
    char chunk[ReadChunkSize];
    for (;;) {
        const qint64 count = file.read(chunk, ReadChunkSize);
        // A negative count is an error and 0 is the end of the file. A 40000-byte file comes as
        // 16384, 16384 and 7232 bytes, then 0.
        if (count < 0) {
            qCritical() << "file.read(..) failed;";
            return false;
        }
        if (count == 0)
            break;
        content.append(chunk, qsizetype(count));
    }
    *out = content;
    return true;
}

bool FileUtil::writeAll(const QString& path, const QByteArray& data)
{
    // A folder in the way can be neither removed nor replaced.
    if (QFileInfo(path).isDir()) {
        qCritical() << "Cannot remove file:" << path << ".";
        return false;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (qsizetype done = 0; written && done < data.size();) {
        const qint64 count = file.write(data.constData() + done, data.size() - done);
        // One write may take only part of the bytes, so the loop goes on from done. Empty data
        // skips the loop, and commit leaves an empty file.
        written = count > 0;
        done += qsizetype(count);
    }
    if (!written || !file.commit()) {
        file.cancelWriting();
        qCritical() << "Cannot write file:" << path << ".";
        return false;
    }
    return true;
}
