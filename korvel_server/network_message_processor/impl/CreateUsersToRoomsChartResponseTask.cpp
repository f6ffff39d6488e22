/*
 * Compares checksums on a pool thread and emits either a default chart or the stored one, in a
 * response made from the constructor's copies.
 */
#include "CreateUsersToRoomsChartResponseTask.h"

#include <execution_monitor/ExecutionMonitor.h>

#include <QMetaType>

using client_server_protocol::UsersToRoomsChartResponse;

namespace network_message_processor_impl
{

CreateUsersToRoomsChartResponseTask::CreateUsersToRoomsChartResponseTask(
    const client_server_protocol::UsersToRoomsChartRequest& request, const UsersToRoomsChart& chart)
    : QObject(nullptr), m_request(request), m_chart(chart)
{
    static const int registered = qRegisterMetaType<UsersToRoomsChartResponse*>("UsersToRoomsChartResponse*");
    Q_UNUSED(registered);
    setAutoDelete(true);
}

void CreateUsersToRoomsChartResponseTask::run()
{
    ExecutionMonitor::execute([this] {
        // Computed here rather than in the constructor, which runs on the creating thread and
        // would do the hashing there.
        const bool isCurrent = m_chart.checksum() == m_request.slaveChartChecksum();
        Q_EMIT done(new UsersToRoomsChartResponse(m_request.requestId(), isCurrent ? UsersToRoomsChart() : m_chart));
    });
}

} // namespace network_message_processor_impl

#include "moc_CreateUsersToRoomsChartResponseTask.cpp"
