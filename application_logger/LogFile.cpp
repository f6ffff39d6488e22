/*
 * Starts, fills and closes the logger's current file and thins out its folder. open() works out a
 * free name for the present second, creates the file exclusively and then deletes the oldest files
 * beyond the limit. write() adds to a running size that callers can compare with their limit, and
 * a failed write closes the file. Recognition by name decides both the next number and what
 * rotation may delete.
 */
#include "LogFile.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace application_logger_impl
{
namespace
{
// Three digits are what isLogFileName() accepts; a number of 1000 would give a file that rotation
// does not recognise.
constexpr int kMaxSameSecondFiles = 999;

QString nameFor(const QString& stamp, int sequence)
{
    // The bare name sorts before the numbered ones, because "." has a lower character code than
    // "_".
    if (sequence == 0)
        return stamp + QStringLiteral(".log");
    return stamp + QLatin1Char('_') + QString::number(sequence).rightJustified(3, u'0') + QStringLiteral(".log");
}

// One past the highest sequence of the second's files in `folder`. A file of this second that
// rotation already deleted leaves no gap to fill: its name, given again, would sort before the
// second's older files, and the next rotation would take the new file for the oldest.
int nextSequence(const QDir& folder, const QString& stamp)
{
    int next = 0;
    for (const QString& name : folder.entryList({stamp + QStringLiteral("*.log")}, QDir::Files)) {
        if (!LogFile::isLogFileName(name))
            continue;
        // The stamp has 19 characters, so a bare name has 23 and a numbered one 27. For "_007.log"
        // the three digits at position 20 give 7, and the next number is 8.
        const int sequence = name.size() > stamp.size() + 4 ? name.mid(stamp.size() + 1, 3).toInt() : 0;
        next = qMax(next, sequence + 1);
    }
    return next;
}
}

bool LogFile::open(const QDir& folder, int maxCount)
{
    close();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    const QString base = folder.absolutePath() + QLatin1Char('/');
    for (int sequence = nextSequence(folder, stamp); sequence <= kMaxSameSecondFiles; ++sequence) {
        m_file.setFileName(QDir::toNativeSeparators(base + nameFor(stamp, sequence)));
        // NewOnly refuses an existing file, so a name taken since the folder was listed is
        // skipped, not overwritten. Unbuffered passes each line to the system at once.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            break;
        // No file of that name exists, so the name was not the obstacle and higher numbers would
        // fail too.
        if (!m_file.exists())
            return false;
    }
    if (!m_file.isOpen())
        return false;
    m_size = 0;

    QFileInfoList files = logFiles(folder);
    // The new file is already in the list: with 12 files and a limit of 10 the two oldest go.
    while (files.size() > maxCount) {
        // The entry leaves the list even if the deletion fails, so the loop still ends.
        QFile::remove(files.takeFirst().absoluteFilePath());
    }
    return true;
}

bool LogFile::write(const QByteArray& bytes)
{
    const qint64 written = m_file.write(bytes);
    // Empty input counts as a failure too, as zero bytes are written.
    if (written <= 0) {
        close();
        return false;
    }
    m_size += written;
    return true;
}

void LogFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_size = 0;
}

bool LogFile::isLogFileName(const QString& fileName)
{
    // Checks the shape, not the date: any digits pass. Unlike "$", "\z" also refuses a name that
    // ends in a line break.
    static const QRegularExpression own(
        QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}(_\\d{3})?\\.log\\z"));
    return own.match(fileName).hasMatch();
}

QFileInfoList LogFile::logFiles(const QDir& folder)
{
    QFileInfoList files = filesOldestFirst(folder, QStringLiteral("*.log"));
    files.removeIf([](const QFileInfo& file) { return !isLogFileName(file.fileName()); });
    return files;
}

QFileInfoList LogFile::filesOldestFirst(const QDir& folder, const QString& nameFilter)
{
    QFileInfoList files = folder.entryInfoList({nameFilter}, QDir::Files, QDir::Name);
    // A stable sort keeps the name order from the listing for files with equal modification times.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    return files;
}
}
