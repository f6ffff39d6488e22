/*
 * Walks the logger's crash report list from its last entry to its first and gathers file contents
 * into one response until the report limit or the byte budget is used up.
 */
#include "ServerCrashReportsRequestHandler.h"

#include <application_logger/ApplicationLogger.h>
#include <client_server_protocol/src/OptionMessages.h>

#include <QFile>

namespace network_message_processor_impl
{

client_server_protocol::Response* ServerCrashReportsRequestHandler::handle()
{
    const QFileInfoList files = ApplicationLogger::instance()->crashReportFiles();
    const int limit = qMin(m_request.limit(), MaxReports);
    qint64 budget = MaxReportBytes;
    QStringList reports;
    for (qsizetype i = files.size() - 1; i >= 0 && reports.size() < limit && budget > 0; --i) {
        QFile file(files.at(i).absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.read(budget);
        // A file not read to its end has used the whole budget, so 0 ends the loop: after a 1.5
        // MiB file 0.5 MiB is left, and a following 1 MiB file is cut there.
        budget = file.atEnd() ? budget - content.size() : 0;
        reports.append(QStringLiteral("File: ") + files.at(i).absoluteFilePath() + QStringLiteral("\r\n\r\n")
                       + QString::fromUtf8(content));
    }
    return new client_server_protocol::ServerCrashReportsResponse(m_request.requestId(), reports);
}

} // namespace network_message_processor_impl

#include "moc_ServerCrashReportsRequestHandler.cpp"
