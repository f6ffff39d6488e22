#pragma once

// The newest crash reports as text, newest first, at most the request's limit; unreadable files
// are passed over. Whatever the limit and the folder hold, the answer stays well inside one frame:
// at most MaxReports reports and MaxReportBytes of their file contents in all (each byte may
// widen to three in UTF-8); the report that crosses the byte bound is cut there and ends the list.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/OptionMessages.h>

namespace network_message_processor_impl
{

class ServerCrashReportsRequestHandler : public RequestHandlerOf<client_server_protocol::ServerCrashReportsRequest>
{
    Q_OBJECT

public:
    static constexpr int MaxReports = 100;
    static constexpr qint64 MaxReportBytes = 2 * 1024 * 1024;

    using RequestHandlerOf::RequestHandlerOf;

    client_server_protocol::Response* handle() override;
};

} // namespace network_message_processor_impl
