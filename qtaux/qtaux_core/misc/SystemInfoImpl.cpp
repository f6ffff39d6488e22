/*
 * Turns the text files of a /proc tree into result values. Each reader loads a whole file with
 * readFile; the processor name and the memory figures are then picked out by fieldValue, and
 * memory figures also go through parseKibibytes. A step that fails makes the processor or memory
 * reader return a null result, while the process list just skips an entry it cannot read.
 */
#include <qtaux_core/misc/SystemInfoImpl.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <limits>

namespace
{
bool readFile(const QString& path, QByteArray* out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report size 0, so read to the end rather than by size.
    *out = file.readAll();
    // readAll returns what it got even when reading breaks off, so only error() tells a full read
    // from a partial one. On false, *out may already hold part of the file.
    return file.error() == QFileDevice::NoError;
}

// The value of a "Name:   value" line, trimmed; empty when no line has that name.
QByteArray fieldValue(const QByteArray& content, const QByteArray& name)
{
    for (const QByteArray& line : content.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Only the first colon splits the line, so a value may hold more of them. Lines without a
        // colon, or starting with one, are passed over.
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// "16318240 kB" as bytes; false for anything else.
bool parseKibibytes(const QByteArray& value, quint64* bytes)
{
    const QList<QByteArray> parts = value.simplified().split(' ');
    // A missing field arrives here as an empty value, which splits into one part and is refused
    // like any other malformed figure.
    if (parts.size() != 2 || parts.at(1) != "kB")
        return false;
    bool ok = false;
    const quint64 kibibytes = parts.at(0).toULongLong(&ok);
    // Checked before multiplying, since an unsigned product would silently wrap. 16318240 kB
    // passes and gives 16709877760 bytes.
    if (!ok || kibibytes > std::numeric_limits<quint64>::max() / 1024)
        return false;
    *bytes = kibibytes * 1024;
    return true;
}

bool isDecimal(const QString& name)
{
    // The loop below would accept an empty name, having no character to refuse.
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
}

namespace system_info_impl
{
CpuNameResult readCpuName(const QString& procRoot)
{
    QByteArray content;
    if (!readFile(procRoot + QLatin1String("/cpuinfo"), &content))
        return {};
    const QByteArray name = fieldValue(content, "model name");
    if (name.isEmpty())
        return {};
    return CpuNameResult(QString::fromUtf8(name), false);
}

ProcessListResult readProcessList(const QString& procRoot)
{
    const QString osName = QSysInfo::prettyProductName();
    const QDir root(procRoot);
    // Listing an unreadable folder gives an empty list, which would pass for a system without
    // processes.
    if (!root.exists() || !root.isReadable()) {
        qCritical() << "Error on reading the process list of" << procRoot;
        return {};
    }
    QStringList names;
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        // /proc also holds folders such as "sys" and "bus"; only those named by a number are
        // processes.
        if (!isDecimal(entry))
            continue;
        QByteArray comm;
        if (!readFile(root.filePath(entry + QLatin1String("/comm")), &comm))
            continue;
        // The kernel ends comm with one newline that is not part of the name. Only that one is
        // cut, so blanks within the name survive.
        if (comm.endsWith('\n'))
            comm.chop(1);
        names.append(QString::fromUtf8(comm));
    }
    return ProcessListResult(osName, names);
}

MemoryInfoResult readMemoryInfo(const QString& procRoot)
{
    const QString meminfoPath = procRoot + QLatin1String("/meminfo");
    QByteArray meminfo;
    quint64 total = 0;
    quint64 available = 0;
    // The order matters: the fields are parsed only once the file has been read. One bad figure
    // voids the whole result, so a caller never gets a mix of real values and zeros.
    if (!readFile(meminfoPath, &meminfo) || !parseKibibytes(fieldValue(meminfo, "MemTotal"), &total)
        || !parseKibibytes(fieldValue(meminfo, "MemAvailable"), &available)) {
        qCritical() << "Error on reading memory figures from" << meminfoPath;
        return {};
    }
    const QString statusPath = procRoot + QLatin1String("/self/status");
    QByteArray status;
    quint64 resident = 0;
    if (!readFile(statusPath, &status) || !parseKibibytes(fieldValue(status, "VmRSS"), &resident)) {
        qCritical() << "Error on reading the process's memory figures from" << statusPath;
        return {};
    }
    return MemoryInfoResult(total, available, resident);
}
}
