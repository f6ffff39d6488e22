/*
 * Carries the crash reports to the administrator's client as one string list after the request id.
 * The list order is kept as given, since neither toArgs nor fromArgs sorts or trims it.
 */
#include "ServerCrashReportsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
ServerCrashReportsResponse::ServerCrashReportsResponse()
    : Response(NetworkMessageType::ServerCrashReportsResponse)
{
}

ServerCrashReportsResponse::ServerCrashReportsResponse(int requestId, const QStringList& crashReports)
    : Response(NetworkMessageType::ServerCrashReportsResponse, requestId, ResponseError())
    , m_crashReports(crashReports)
{
}

// Leaves the report list empty; the error can be seen through error() and in the debug text, but
// toArgs does not write it.
ServerCrashReportsResponse::ServerCrashReportsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::ServerCrashReportsResponse, requestId, error)
{
}

ServerCrashReportsResponse ServerCrashReportsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QStringList crashReports;
    if (!args.read(0, &requestId) || !args.read(1, &crashReports)) {
        logWrongArgs(NetworkMessageType::ServerCrashReportsResponse, args);
        return ServerCrashReportsResponse();
    }
    // An empty list of reports is valid and gives a response that is not null, so a receiver can
    // tell "no reports" from a list that could not be parsed.
    return ServerCrashReportsResponse(requestId, crashReports);
}

ArgList ServerCrashReportsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_crashReports);
    return args;
}

QString ServerCrashReportsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("error().toString()", error().toString());
    builder.add("m_crashReports.size()", m_crashReports.size());
    return builder.toString();
}
}
