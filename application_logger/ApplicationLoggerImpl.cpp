#include "ApplicationLoggerImpl.h"

#include "CrashReportFile.h"
#include "MessageText.h"

#include <execution_monitor/CrashReportFolder.h>
#include <qtaux_core/misc/PrivateFiles.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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
    if (!path.isEmpty() && PrivateFiles::createFolder(path))
        return QDir(path);
    return fallback;
}

// "/organization/application" as the application-data location appends it.
QString applicationSubPath()
{
    QString path;
    if (!QCoreApplication::organizationName().isEmpty())
        path += QLatin1Char('/') + QCoreApplication::organizationName();
    if (!QCoreApplication::applicationName().isEmpty())
        path += QLatin1Char('/') + QCoreApplication::applicationName();
    return path;
}

// The XDG state folder of the application ($XDG_STATE_HOME, else ~/.local/state).
QString statePath(const char* sub)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::toNativeSeparators(base + applicationSubPath() + QLatin1Char('/') + QLatin1String(sub));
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
    tightenFolders();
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
    // Never the current folder: reports hold secrets and must not land wherever the program started.
    const QString appData = appDataPath("crash_reports");
    const QString state = statePath("crash_reports");
    for (const QString& path : {appData, state}) {
        if (!path.isEmpty() && PrivateFiles::createFolder(path))
            return QDir(path);
    }
    // Missing: no report can be written, which is reported nowhere, as for any unwritable report.
    return QDir(appData.isEmpty() ? state : appData);
}

void ApplicationLoggerImpl::tightenFolders() const
{
    // An older version, or a folder made by hand, may have left them open to other users.
    if (m_settings.fileOutput()) {
        const QDir logs = logsDir();
        // The current folder is only the last fallback. A folder that holds anything but log
        // files is shared with others (a given --log-dir), so it keeps its mode, and what is
        // not the logger's in it is not changed.
        if (logs.absolutePath() != QDir::current().absolutePath()) {
            const QFileInfoList entries =
                logs.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            const bool shared = std::any_of(entries.begin(), entries.end(), [](const QFileInfo& entry) {
                return entry.isSymLink() || !entry.isFile() || !LogFile::isLogFileName(entry.fileName());
            });
            if (!shared)
                PrivateFiles::tighten(logs.absolutePath());
            for (const QFileInfo& file : LogFile::logFiles(logs))
                PrivateFiles::tighten(file.absoluteFilePath());
        }
    }
    const QDir reports = crashReportsDir();
    if (reports.exists()) {
        PrivateFiles::tightenFolder(reports.absolutePath());
        // Opened now, while the program is healthy: a fault handler can only use what exists.
        CrashReportFolder::prepare(reports.absolutePath());
    }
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
    // After a fault the file exists already, holding the minimal report of the fault handler.
    QString name;
    int fd = CrashReportFolder::takePendingReport(&name);
    if (fd < 0)
        fd = CrashReportFolder::createReport(&name);
    if (fd < 0)
        return;
    const bool written = CrashReportFile::write(fd, crashText);
    ::close(fd);
    if (!written)
        return;
    const QString path = QDir::toNativeSeparators(CrashReportFolder::folderPath() + QLatin1Char('/') + name);
    // Issued inside the message handler, so Qt sends it to standard error, not back here.
    qDebug() << "Wrote new Crash Report by path: " << path;
}
}

#include "moc_ApplicationLoggerImpl.cpp"
