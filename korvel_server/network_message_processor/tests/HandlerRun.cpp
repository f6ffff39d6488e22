/*
 * Runs one request handler until it has handed over a response or the time is up.
 */
#include "HandlerRun.h"

#include <network_message_processor/RequestHandler.h>

#include <QDeadlineTimer>
#include <QTest>

std::unique_ptr<client_server_protocol::Response> runHandler(RequestHandler* handler, int timeoutMs)
{
    if (!handler)
        return nullptr;
    std::unique_ptr<client_server_protocol::Response> response;
    QObject::connect(handler, &RequestHandler::responseCreated,
                     [&response](client_server_protocol::Response* r) { response.reset(r); });
    handler->start();
    QDeadlineTimer deadline(timeoutMs);
    // qWait processes events, so a handler can answer on a later turn; one that answered inside
    // start skips the loop.
    while (!response && !deadline.hasExpired())
        QTest::qWait(5);
    return response;
}
