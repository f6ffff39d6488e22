/*
 * Clears the crash reports through the process-wide logger, then answers with the request's id.
 */
#include "DeleteServerCrashReportsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <application_logger/ApplicationLogger.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* DeleteServerCrashReportsRequestHandler::handle()
{
    // No result is looked at, so the response is the same with or without reports to remove.
    ApplicationLogger::instance()->removeAllCrashReports();
    return new client_server_protocol::DeleteServerCrashReportsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(DeleteServerCrashReportsRequest)

} // namespace network_message_processor_impl
