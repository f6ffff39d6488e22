/*
 * Builds the paged response on a pool thread and passes it on through a signal, using only the
 * request and map stored by the constructor.
 */
#include "CreateTextMessagePagesResponseTask.h"

#include <persistent_data_entities/EntityPageList.h>

#include <QMetaType>

using client_server_protocol::TextMessagePagesResponse;

namespace network_message_processor_impl
{

CreateTextMessagePagesResponseTask::CreateTextMessagePagesResponseTask(
    const client_server_protocol::TextMessagePagesRequest& request, const EntityIdToLastModifiedMap& map)
    : QObject(nullptr), m_request(request), m_map(map)
{
    // The local static registers the pointer type once, at the first construction and so before a
    // queued delivery has to carry it.
    static const int registered = qRegisterMetaType<TextMessagePagesResponse*>("TextMessagePagesResponse*");
    Q_UNUSED(registered);
    setAutoDelete(true);
}

void CreateTextMessagePagesResponseTask::run()
{
    Q_EMIT done(new TextMessagePagesResponse(m_request.requestId(), m_request.roomId(),
                                             m_map.toEntityPageList(m_request.entitiesPerPage())));
}

} // namespace network_message_processor_impl

#include "moc_CreateTextMessagePagesResponseTask.cpp"
