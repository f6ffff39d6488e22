#pragma once

// Answers a text message pages request on the global thread pool: cuts the room's id to
// last-modified map (an implicitly shared copy the main thread may go on changing, which then
// detaches) into checksummed pages. Created without a parent and deleted by the pool when run
// returns, so `done` (connected queued) may arrive after the task is gone; the receiver owns the
// response. Touches nothing but its own copies.

#include <client_server_protocol/src/SyncMessages.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QObject>
#include <QRunnable>

namespace network_message_processor_impl
{

class CreateTextMessagePagesResponseTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    CreateTextMessagePagesResponseTask(const client_server_protocol::TextMessagePagesRequest& request,
                                       const EntityIdToLastModifiedMap& map);

    void run() override;

Q_SIGNALS:
    void done(client_server_protocol::TextMessagePagesResponse* response);

private:
    client_server_protocol::TextMessagePagesRequest m_request;
    EntityIdToLastModifiedMap m_map;
};

} // namespace network_message_processor_impl
