#include "ProcCpuTimes.h"

#include <QDebug>
#include <QFile>

namespace system_info_kit_impl
{

namespace
{

bool readSmallFile(const QString& path, QByteArray* text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // /proc files report size 0: read to the end.
    *text = file.readAll();
    return true;
}

} // namespace

bool parseSystemCpuLine(const QByteArray& statText, SystemCpuTimes* times)
{
    const qsizetype lineEnd = statText.indexOf('\n');
    const QByteArray line = lineEnd < 0 ? statText : statText.left(lineEnd);
    const QList<QByteArray> fields = line.simplified().split(' ');
    // "cpu user nice system idle iowait ..."; older kernels have fewer than ten counters.
    if (fields.size() < 6 || fields.first() != "cpu")
        return false;
    SystemCpuTimes result;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const quint64 value = fields.at(i).toULongLong(&ok);
        if (!ok)
            return false;
        result.all += value;
        if (i == 4 || i == 5)
            result.idle += value;
    }
    *times = result;
    return true;
}

bool parseTaskStat(const QByteArray& statText, quint64* ticks)
{
    // The command name in parentheses may hold spaces and parentheses: fields start after the last ")".
    const qsizetype nameEnd = statText.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    const QList<QByteArray> fields = statText.mid(nameEnd + 1).simplified().split(' ');
    // After the name: state is field 3 of the file, utime 14 and stime 15.
    constexpr qsizetype utimeIndex = 14 - 3;
    if (fields.size() <= utimeIndex + 1)
        return false;
    bool utimeOk = false;
    bool stimeOk = false;
    const quint64 utime = fields.at(utimeIndex).toULongLong(&utimeOk);
    const quint64 stime = fields.at(utimeIndex + 1).toULongLong(&stimeOk);
    if (!utimeOk || !stimeOk)
        return false;
    *ticks = utime + stime;
    return true;
}

bool readSystemCpuTimes(const QString& procRoot, SystemCpuTimes* times)
{
    const QString path = procRoot + QLatin1String("/stat");
    QByteArray text;
    if (!readSmallFile(path, &text) || !parseSystemCpuLine(text, times)) {
        qCritical() << "Error on reading CPU times from" << path;
        return false;
    }
    return true;
}

bool readTaskCpuTime(const QString& statPath, quint64* ticks)
{
    QByteArray text;
    if (!readSmallFile(statPath, &text) || !parseTaskStat(text, ticks)) {
        qCritical() << "Error on reading CPU times from" << statPath;
        return false;
    }
    return true;
}

} // namespace system_info_kit_impl
