#pragma once

// Answers a users-to-rooms chart request on the global thread pool: hashes the chart collected
// on the main thread and gives the null chart when the client's checksum still matches, else the
// whole chart. The body runs under the execution monitor; an exception is logged there and the
// request stays unanswered. The task is created without a parent and deleted by the pool when
// run returns, so `done` (connected queued) may arrive after the task is gone: the receiver owns
// the response and needs nothing else of the task. Touches nothing but its own copies.

#include <client_server_protocol/src/UserRoomMessages.h>
#include <persistent_data_entities/UsersToRoomsChart.h>

#include <QObject>
#include <QRunnable>

namespace network_message_processor_impl
{

class CreateUsersToRoomsChartResponseTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    CreateUsersToRoomsChartResponseTask(const client_server_protocol::UsersToRoomsChartRequest& request,
                                        const UsersToRoomsChart& chart);

    void run() override;

Q_SIGNALS:
    void done(client_server_protocol::UsersToRoomsChartResponse* response);

private:
    client_server_protocol::UsersToRoomsChartRequest m_request;
    UsersToRoomsChart m_chart;
};

} // namespace network_message_processor_impl
