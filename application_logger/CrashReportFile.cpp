#include "CrashReportFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace application_logger_impl
{
namespace
{
std::atomic<QString*> preparedPlatform{nullptr};
// Held open from startup and given up for the report when the process has run out of descriptors.
std::atomic<int> reserveDescriptor{-1};

QString platformName()
{
    if (QString* prepared = preparedPlatform.load(std::memory_order_acquire))
        return *prepared;
    return QSysInfo::prettyProductName();
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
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
    if (!preparedPlatform.compare_exchange_strong(expected, name)) {
        delete name;
        return;
    }
    reserveDescriptor.store(::open("/dev/null", O_RDONLY | O_CLOEXEC));
}

bool CrashReportFile::write(const QString& path, const QString& crashText)
{
    const QByteArray nativePath = QFile::encodeName(path);
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(nativePath.constData(), kFlags, 0600);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        const int reserve = reserveDescriptor.exchange(-1);
        if (reserve >= 0) {
            ::close(reserve);
            fd = ::open(nativePath.constData(), kFlags, 0600);
        }
    }
    if (fd < 0)
        return false;

    QString report;
    report += QStringLiteral("Please, send this crash report to application manufacturer.\r\n\r\n");
    report += QStringLiteral("Timestamp: ") + QDateTime::currentDateTimeUtc().toString(Qt::TextDate)
            + QStringLiteral("\r\n");
    report += QStringLiteral("Application: ") + QCoreApplication::applicationName() + QStringLiteral("\r\n");
    report += QStringLiteral("Version: ") + QCoreApplication::applicationVersion() + QStringLiteral("\r\n");
    report += QStringLiteral("Platform: ") + platformName() + QStringLiteral("\r\n\r\n");
    report += crashText;

    const bool ok = writeAll(fd, report.toUtf8());
    ::close(fd);
    return ok;
}
}
