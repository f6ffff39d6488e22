#pragma once

// The logger behind ApplicationLogger::instance(). One recursive mutex guards the settings, the
// compiled filters, the tail and the log file; it is recursive because setSettings logs while it
// holds it. Crash reports are written before the mutex is taken, so a crash never waits for it.

#include <application_logger/ApplicationLogger.h>
#include <application_logger/LogFile.h>
#include <application_logger/WildcardPattern.h>

#include <QRecursiveMutex>

#include <deque>

namespace application_logger_impl
{
class ApplicationLoggerImpl final : public ApplicationLogger
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxTailBytes = 1024 * 1024;

    ApplicationLoggerImpl();
    ~ApplicationLoggerImpl() override;

    ApplicationLoggerSettings settings() const override;
    void setSettings(const ApplicationLoggerSettings& settings) override;
    QString newCrashReportFileName() const override;
    void removeAllCrashReports() override;
    QString logTail(int maxBytes) const override;
    QFileInfoList logFiles() const override;
    QFileInfoList crashReportFiles() const override;
    QDir logsDir() const override;
    QDir crashReportsDir() const override;

private:
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    bool accepts(const LogEvent& event) const;
    void writeToConsole(const QByteArray& line, LogLevel level) const;
    void writeToFile(const QByteArray& line);
    void appendToTail(const QByteArray& line);
    void writeCrashReport(const QString& crashText) const;
    // Takes group and other bits off the log and crash-report folders and their files, and
    // prepares the crash-report folder for the fault handler.
    void tightenFolders() const;

    mutable QRecursiveMutex m_mutex;
    ApplicationLoggerSettings m_settings;
    QList<WildcardPattern> m_filters;
    std::deque<QByteArray> m_tail;
    qsizetype m_tailBytes = 0;
    LogFile m_file;
};
}
