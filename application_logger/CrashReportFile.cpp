/*
 * Assembles a crash report in memory, a header of CR LF lines followed by the crash text, and
 * sends its UTF-8 bytes to a descriptor that the caller supplies and keeps open. The platform name
 * travels through one atomic pointer: prepare() publishes it and write() reads it. When nothing
 * was prepared, write() asks QSysInfo itself.
 */
#include "CrashReportFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace application_logger_impl
{
namespace
{
std::atomic<QString*> preparedPlatform{nullptr};

QString platformName()
{
    // The acquire pairs with the exchange in prepare(), so a thread that sees the pointer also
    // sees the finished string.
    if (QString* prepared = preparedPlatform.load(std::memory_order_acquire))
        return *prepared;
    return QSysInfo::prettyProductName();
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // The system may take a part only: if 4096 of 5000 bytes go out, the next turn starts at
        // offset 4096 with 904 left.
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero ends the loop as well, since retrying without progress could spin forever.
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}
}

void CrashReportFile::prepare()
{
    if (preparedPlatform.load(std::memory_order_acquire))
        return;
    // Kept to process exit: the crash path may read it at any time.
    auto* name = new QString(QSysInfo::prettyProductName());
    QString* expected = nullptr;
    // Two threads can both pass the check above. One exchange wins; the loser frees its own copy,
    // which no other thread has seen.
    if (!preparedPlatform.compare_exchange_strong(expected, name))
        delete name;
}

bool CrashReportFile::write(int fd, const QString& crashText)
{
    QString report;
    report += QStringLiteral("Please, send this crash report to application manufacturer.\r\n\r\n");
    report += QStringLiteral("Timestamp: ") + QDateTime::currentDateTimeUtc().toString(Qt::TextDate)
            + QStringLiteral("\r\n");
    report += QStringLiteral("Application: ") + QCoreApplication::applicationName() + QStringLiteral("\r\n");
    report += QStringLiteral("Version: ") + QCoreApplication::applicationVersion() + QStringLiteral("\r\n");
    report += QStringLiteral("Platform: ") + platformName() + QStringLiteral("\r\n\r\n");
    report += crashText;

    return writeAll(fd, report.toUtf8());
}
}
