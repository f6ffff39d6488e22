#include "ApplicationLoggerImpl.h"

#include "CrashReportFile.h"
#include "MessageText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>

namespace application_logger_impl
{
namespace
{
constexpr int kCrashLockTimeoutMillis = 3000;

LogLevel levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LogLevel::Debug;
    case QtInfoMsg: return LogLevel::Info;
    case QtWarningMsg: return LogLevel::Warning;
    case QtCriticalMsg: return LogLevel::Critical;
    case QtFatalMsg: return LogLevel::Fatal;
    }
    return LogLevel::Debug;
}

bool isCrashMessage(QtMsgType type, const QMessageLogContext& context)
{
    return type == QtCriticalMsg && context.category && std::strcmp(context.category, "crash") == 0;
}

QDir createdOr(const QString& path, const QDir& fallback)
{
    if (!path.isEmpty() && QDir().mkpath(path))
        return QDir(path);
    return fallback;
}

QString appDataPath(const char* sub)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return {};
    return QDir::toNativeSeparators(base + QLatin1Char('/') + QLatin1String(sub));
}

void restoreDefaultHandler() { qInstallMessageHandler(nullptr); }
}

ApplicationLoggerImpl::ApplicationLoggerImpl()
{
    qRegisterMetaType<LogEvent>("LogEvent");
    CrashReportFile::prepare();
    setSettings(ApplicationLoggerSettings(true, true, LogLevel::Debug, ApplicationLoggerSettings::kMinLogFileSize, 10,
                                          false, QString(), QString()));
    qInstallMessageHandler(&ApplicationLoggerImpl::messageHandler);
    qAddPostRoutine(&restoreDefaultHandler);
}

ApplicationLoggerImpl::~ApplicationLoggerImpl()
{
    // Messages of later static destructors must not reach a destroyed logger.
    qInstallMessageHandler(nullptr);
}

ApplicationLoggerSettings ApplicationLoggerImpl::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

void ApplicationLoggerImpl::setSettings(const ApplicationLoggerSettings& settings)
{
    QMutexLocker lock(&m_mutex);
    if (settings == m_settings)
        return;
    // A new folder or switched file output takes effect with the next line, not the next rollover.
    if (settings.logsDir() != m_settings.logsDir() || settings.fileOutput() != m_settings.fileOutput())
        m_file.close();
    m_settings = settings;
    m_filters = WildcardPattern::compileLines(settings.filters());

    QMessageLogger().info() << "Logs write to a log files are: " << (settings.fileOutput() ? "ENABLED" : "DISABLED");
    if (settings.fileOutput())
        QMessageLogger().info() << "Current Logs directory: " << logsDir().absolutePath();
    QMessageLogger().info() << "Current Crash Reports directory: " << crashReportsDir().absolutePath();
}

QString ApplicationLoggerImpl::newCrashReportFileName() const
{
    return QStringLiteral("crash-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("dd-MM-yyyy-hh-mm-ss"))
         + QStringLiteral(".log");
}

void ApplicationLoggerImpl::removeAllCrashReports()
{
    for (const QFileInfo& file : LogFile::filesOldestFirst(crashReportsDir(), QStringLiteral("*.log")))
        QFile::remove(file.absoluteFilePath());
}

QString ApplicationLoggerImpl::logTail(int maxBytes) const
{
    QMutexLocker lock(&m_mutex);
    // Whole lines from the newest backwards, as many as fit.
    auto first = m_tail.end();
    qsizetype total = 0;
    while (first != m_tail.begin()) {
        const qsizetype lineSize = std::prev(first)->size();
        if (maxBytes >= 0 && total + lineSize > maxBytes)
            break;
        total += lineSize;
        --first;
    }
    QByteArray joined;
    joined.reserve(total);
    for (auto it = first; it != m_tail.end(); ++it)
        joined.append(*it);
    return QString::fromUtf8(joined);
}

QFileInfoList ApplicationLoggerImpl::logFiles() const
{
    QMutexLocker lock(&m_mutex);
    return LogFile::logFiles(logsDir());
}

QFileInfoList ApplicationLoggerImpl::crashReportFiles() const
{
    QMutexLocker lock(&m_mutex);
    return LogFile::filesOldestFirst(crashReportsDir(), QStringLiteral("*.log"));
}

QDir ApplicationLoggerImpl::logsDir() const
{
    QMutexLocker lock(&m_mutex);
    const QDir current = QDir::current();
    const QDir fallback = createdOr(appDataPath("logs"), current);
    return createdOr(QDir::toNativeSeparators(m_settings.logsDir()), fallback);
}

QDir ApplicationLoggerImpl::crashReportsDir() const
{
    return createdOr(appDataPath("crash_reports"), QDir::current());
}

void ApplicationLoggerImpl::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    static_cast<ApplicationLoggerImpl*>(ApplicationLogger::instance())->handle(type, context, text);
}

void ApplicationLoggerImpl::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool crash = isCrashMessage(type, context);
    if (crash)
        writeCrashReport(text);

    const LogEvent event(levelOf(type), QString::fromUtf8(context.category), QString::fromUtf8(context.file),
                         QString::fromUtf8(context.function), context.line, MessageText::clean(text),
                         QDateTime::currentMSecsSinceEpoch());

    // A crash must not hang on a mutex held by a thread that may never let it go.
    if (!crash) {
        m_mutex.lock();
    } else if (!m_mutex.tryLock(kCrashLockTimeoutMillis)) {
        const QByteArray line = event.logLine() + "\r\n";
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return;
    }
    const auto unlock = qScopeGuard([this] { m_mutex.unlock(); });

    if (!accepts(event))
        return;
    event.shortMethodName();
    const QByteArray line = event.logLine() + "\r\n";
    if (m_settings.consoleOutput())
        writeToConsole(line, event.level());
    if (m_settings.fileOutput())
        writeToFile(line);
    appendToTail(line);
    Q_EMIT logEvent(event);
}

bool ApplicationLoggerImpl::accepts(const LogEvent& event) const
{
    if (event.level() > m_settings.level())
        return false;
    if (!m_settings.filterEnabled())
        return true;
    const QString name = event.shortMethodName();
    for (const WildcardPattern& filter : m_filters) {
        if (filter.matchesStartOf(name))
            return true;
    }
    return false;
}

void ApplicationLoggerImpl::writeToConsole(const QByteArray& line, LogLevel level) const
{
    // No debugger output channel exists here; standard streams only.
    if (level <= LogLevel::Warning) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    } else {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
}

void ApplicationLoggerImpl::writeToFile(const QByteArray& line)
{
    if (m_file.isOpen() && m_file.size() > m_settings.maxLogFileSize())
        m_file.close();
    if (!m_file.isOpen() && !m_file.open(logsDir(), m_settings.maxLogFileCount()))
        return;
    m_file.write(line);
}

void ApplicationLoggerImpl::appendToTail(const QByteArray& line)
{
    m_tail.push_back(line);
    m_tailBytes += line.size();
    while (m_tailBytes > kMaxTailBytes && !m_tail.empty()) {
        m_tailBytes -= m_tail.front().size();
        m_tail.pop_front();
    }
}

void ApplicationLoggerImpl::writeCrashReport(const QString& crashText) const
{
    const QString path =
        QDir::toNativeSeparators(crashReportsDir().absolutePath() + QLatin1Char('/') + newCrashReportFileName());
    if (!CrashReportFile::write(path, crashText))
        return;
    // Issued inside the message handler, so Qt sends it to standard error, not back here.
    qDebug() << "Wrote new Crash Report by path: " << path;
}
}
