/*
 * Picks the crash from the number in the request and overrides start() itself, delivering the
 * answer through finalize().
 */
#include "SimulateServerCrashRequestHandler.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <execution_monitor/ExecutionMonitor.h>

namespace network_message_processor_impl
{

void SimulateServerCrashRequestHandler::start()
{
    if (m_request.crashThreadType() == 0)
        ExecutionMonitor::simulateCrashInCurrentThread();
    else if (m_request.crashThreadType() == 1)
        ExecutionMonitor::simulateCrashInWorkerThread();
    // Reached for a value such as 2, and for 1 once the call that crashes the worker returns.
    finalize(new client_server_protocol::SimulateServerCrashResponse(m_request.requestId()));
}

} // namespace network_message_processor_impl

#include "moc_SimulateServerCrashRequestHandler.cpp"
