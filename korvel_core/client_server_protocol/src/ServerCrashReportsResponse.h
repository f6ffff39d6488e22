#pragma once

// The server's crash reports, newest first: per report "File: ", the file's path, "\r\n\r\n" and
// the file's contents. Its argument list carries no error, so a parsed one holds NoError. The
// debug text counts the reports and never shows one (they hold stacks and memory figures).

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <QStringList>

namespace client_server_protocol
{
class ServerCrashReportsResponse : public Response
{
public:
    ServerCrashReportsResponse();
    ServerCrashReportsResponse(int requestId, const QStringList& crashReports);
    // The catalogue's error form; the error stays in memory and shows in the debug text only.
    ServerCrashReportsResponse(int requestId, const ResponseError& error);

    const QStringList& crashReports() const { return m_crashReports; }

    // Indexed.
    static ServerCrashReportsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QStringList m_crashReports;
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerCrashReportsResponse)
}
