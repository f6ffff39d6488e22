/*
 * Creates crash report files relative to a folder descriptor opened in advance. prepare publishes
 * that descriptor through an atomic, and createIn reads it without a lock, so a fault handler
 * never waits for the mutex, which guards only prepare and the stored path. createIn builds the
 * name in a fixed buffer and tries numbered names until one is free. The pending descriptor and
 * the names are thread-local, so crashes in two threads do not mix their reports.
 */
#include "CrashReportFolder.h"

#include <QFile>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kMaxSameSecondReports = 999;
// "crash-dd-MM-yyyy-hh-mm-ss_001.log" and its terminating zero, with room to spare.
constexpr int kNameSize = 48;

std::atomic<int> folderDescriptor{-1};
// Holds one descriptor in reserve; createIn closes it to free a slot, and the next prepare opens a
// new one.
std::atomic<int> spareDescriptor{-1};

QMutex& pathMutex()
{
    static QMutex mutex;
    return mutex;
}
QString& preparedPath()
{
    static QString path;
    return path;
}

thread_local int tPendingDescriptor = -1;
thread_local char tPendingName[kNameSize];
// Kept apart from the pending name, so it survives takePendingReport and also covers createReport.
thread_local char tLastName[kNameSize];

void rememberLast(const char* name)
{
    int i = 0;
    for (; name[i] && i < kNameSize - 1; ++i)
        tLastName[i] = name[i];
    tLastName[i] = '\0';
}

struct CivilDate
{
    long long year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day count since 1970-01-01; gmtime_r is not async-signal-safe.
CivilDate civilFromDays(long long days)
{
    // Counts from 1 March of year 0, so the leap day ends the year. Day 0 becomes 719468: era 4,
    // year 369 of it, day 306, shifted month 10, which gives 1 January 1970.
    days += 719468;
    // Division truncates toward zero, so negative counts are lowered first to get the era below.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {(long long)yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Writes exactly `digits` characters from the right, without a terminator: 7 in 3 digits gives
// "007". Higher digits that do not fit are dropped.
char* putDigits(char* out, unsigned long long value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

char* putText(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

void formatName(char* out, time_t seconds, int sequence)
{
    // Rounds down for times before 1970: second -1 falls on day -1 at 23:59:59.
    const long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const long long secondOfDay = seconds - days * 86400;
    const CivilDate date = civilFromDays(days);
    char* p = putText(out, "crash-");
    p = putDigits(p, date.day, 2);
    *p++ = '-';
    p = putDigits(p, date.month, 2);
    *p++ = '-';
    p = putDigits(p, (unsigned long long)(date.year), 4);
    *p++ = '-';
    p = putDigits(p, (unsigned long long)(secondOfDay / 3600), 2);
    *p++ = '-';
    p = putDigits(p, (unsigned long long)(secondOfDay / 60 % 60), 2);
    *p++ = '-';
    p = putDigits(p, (unsigned long long)(secondOfDay % 60), 2);
    // Sequence 0 is the plain name. The longest name has 33 characters and its terminator, within
    // kNameSize.
    if (sequence > 0) {
        *p++ = '_';
        p = putDigits(p, unsigned(sequence), 3);
    }
    p = putText(p, ".log");
    *p = '\0';
}

// Only system calls from here on: the crash path runs this inside a fault handler.
int createIn(char* name)
{
    const int folder = folderDescriptor.load();
    if (folder < 0)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The time is read once, so all 1000 attempts, 0 to 999, share the same second.
    for (int sequence = 0; sequence <= kMaxSameSecondReports;) {
        formatName(name, now.tv_sec, sequence);
        // O_EXCL makes the check and the creation one step, so two threads or processes cannot get
        // the same file.
        const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            return fd;
        if (errno == EINTR)
            continue;
        if (errno == EMFILE || errno == ENFILE) {
            // The exchange lets just one thread close the spare. The same name is then tried
            // again; without a spare the creation fails.
            const int spare = spareDescriptor.exchange(-1);
            if (spare < 0)
                return -1;
            close(spare);
            continue;
        }
        if (errno != EEXIST)
            return -1;
        ++sequence;
    }
    return -1;
}
}

bool CrashReportFolder::prepare(const QString& path)
{
    QMutexLocker lock(&pathMutex());
    if (spareDescriptor.load() < 0)
        spareDescriptor.store(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // O_PATH suffices as a base for openat. On failure the previous folder stays in use.
    const int opened = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return false;
    const int current = folderDescriptor.load();
    if (current < 0) {
        folderDescriptor.store(opened);
    } else {
        // The number a crash may be using at this moment stays valid; only what it names changes.
        dup3(opened, current, O_CLOEXEC);
        ::close(opened);
    }
    preparedPath() = path;
    return true;
}

const char* CrashReportFolder::lastReportName()
{
    return tLastName;
}

QString CrashReportFolder::folderPath()
{
    QMutexLocker lock(&pathMutex());
    return preparedPath();
}

int CrashReportFolder::createPendingReport()
{
    // A repeated call during the same crash returns the file already created.
    if (tPendingDescriptor >= 0)
        return tPendingDescriptor;
    tPendingDescriptor = createIn(tPendingName);
    if (tPendingDescriptor >= 0)
        rememberLast(tPendingName);
    return tPendingDescriptor;
}

int CrashReportFolder::takePendingReport(QString* fileName)
{
    const int fd = tPendingDescriptor;
    // Cleared so that the next createPendingReport makes a new file; the caller now owns the
    // descriptor.
    tPendingDescriptor = -1;
    if (fd >= 0 && fileName)
        *fileName = QString::fromLatin1(tPendingName);
    return fd;
}

int CrashReportFolder::createReport(QString* fileName)
{
    char name[kNameSize];
    const int fd = createIn(name);
    if (fd >= 0)
        rememberLast(name);
    if (fd >= 0 && fileName)
        *fileName = QString::fromLatin1(name);
    return fd;
}
