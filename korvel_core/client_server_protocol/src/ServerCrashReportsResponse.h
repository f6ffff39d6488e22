#pragma once

// The server's crash reports, newest first: per report "File: ", the file's path, "\r\n\r\n" and
// the file's contents. Its argument list carries no error, so a parsed one holds NoError. The
// debug text counts the reports and never shows one (they hold stacks and memory figures).

#include <client_server_protocol/src/MessageFields.h>

#include <QStringList>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerCrashReportsResponse(F) \
    F(QStringList, crashReports, {}, Size)
KORVEL_RESULT_RESPONSE_CLASS(ServerCrashReportsResponse)
}
