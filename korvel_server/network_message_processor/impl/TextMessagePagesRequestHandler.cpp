/*
 * Answers asynchronously: start returns once the task is queued, and the response is finalized
 * later, when the task emits done.
 */
#include "TextMessagePagesRequestHandler.h"

#include <network_message_processor/impl/CreateTextMessagePagesResponseTask.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>

#include <QThreadPool>

namespace network_message_processor_impl
{

void TextMessagePagesRequestHandler::start()
{
    const EntityIdToLastModifiedMap map =
        korvelServer()->engine()->textMessageEngine()->textMessageIdToLastModifiedMap(m_request.roomId());
    auto* task = new CreateTextMessagePagesResponseTask(m_request, map);
    // Connected before the task is queued, so done cannot fire unheard. With this as the context
    // object, the lambda runs in the handler's thread and is dropped if the handler is destroyed
    // first.
    connect(task, &CreateTextMessagePagesResponseTask::done, this,
            [this](client_server_protocol::TextMessagePagesResponse* response) { finalize(response); });
    QThreadPool::globalInstance()->start(task, 0);
}

} // namespace network_message_processor_impl

#include "moc_TextMessagePagesRequestHandler.cpp"
