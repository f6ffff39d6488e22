#pragma once

// The open log file of the logger and the rotation of the log folder. Not thread-safe: the
// logger calls it under its mutex.
//
// Files are named by the UTC time they were started, "yyyy-MM-dd-hh-mm-ss.log"; a file started
// in a second that already has files gets the number after the highest of them ("_001", "_002",
// ...) in front of ".log", also where rotation deleted the second's earlier files, so names still
// sort in the order the files were started. Rotation counts and deletes only files named so:
// other ".log" files in a shared folder are left alone.

#include <QDir>
#include <QFile>
#include <QFileInfoList>

namespace application_logger_impl
{
class LogFile
{
public:
    bool isOpen() const { return m_file.isOpen(); }
    // Bytes written since the file was opened (it is always new when opened).
    qint64 size() const { return m_size; }

    // Starts a new file in `folder`, then deletes the oldest of the folder's log files while more
    // than `maxCount` remain. False when no new file could be created.
    bool open(const QDir& folder, int maxCount);
    // False when nothing was written; the file is then closed, so the next line starts a new one.
    bool write(const QByteArray& bytes);
    void close();

    // Whether `fileName` is a name this logger gives its files.
    static bool isLogFileName(const QString& fileName);
    // The logger's files in `folder`, oldest (by modification time) first.
    static QFileInfoList logFiles(const QDir& folder);
    // Files of `folder` matching `nameFilter`, oldest first; ties keep name order.
    static QFileInfoList filesOldestFirst(const QDir& folder, const QString& nameFilter);

private:
    QFile m_file;
    qint64 m_size = 0;
};
}
