#include "UsersToRoomsChartRequestHandler.h"

#include <network_message_processor/impl/CreateUsersToRoomsChartResponseTask.h>
#include <network_message_processor/impl/UsersToRoomsChartBuilder.h>

#include <korvel_server_core/KorvelServer.h>

#include <QThreadPool>

namespace network_message_processor_impl
{

void UsersToRoomsChartRequestHandler::start()
{
    // Collected where the engine lives; only the hashing goes to the pool.
    const UsersToRoomsChart chart = UsersToRoomsChartBuilder(userId(), korvelServer()->engine()).build();
    auto* task = new CreateUsersToRoomsChartResponseTask(m_request, chart);
    // The handler is the receiver: the response comes back on the main thread.
    connect(task, &CreateUsersToRoomsChartResponseTask::done, this,
            [this](client_server_protocol::UsersToRoomsChartResponse* response) { finalize(response); });
    QThreadPool::globalInstance()->start(task, 0);
}

} // namespace network_message_processor_impl

#include "moc_UsersToRoomsChartRequestHandler.cpp"
