/*
 * Pairs message ids with read times by position, limits the times to a valid range and stores them
 * for the requester in one call.
 */
#include "SetTextMessagesReadTimestampsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>

#include <QDateTime>

namespace network_message_processor_impl
{

namespace
{
// 23 July 2022 21:00:00 UTC: no read time before it is stored.
constexpr qint64 EarliestReadUtcMillis = 1658610000000;
}

client_server_protocol::Response* SetTextMessagesReadTimestampsRequestHandler::handle()
{
    // Read once, so that all messages marked without a time list get the same time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<qint64>& ids = m_request.textMessageIds();
    const QList<qint64>& times = m_request.readTimestamps();
    auto* response = new client_server_protocol::SetTextMessagesReadTimestampsResponse(m_request.requestId());
    // An empty time list is valid and means now; any other list must match the ids, because the
    // loop indexes both.
    if (!times.isEmpty() && times.size() != ids.size())
        return response;
    QMap<qint64, qint64> readTimestamps;
    // With now at 1700000000000, a sent 1000 becomes 1658610000000 and 1800000000000 becomes
    // 1700000000000. For a repeated id the last time wins.
    for (qsizetype i = 0; i < ids.size(); ++i)
        readTimestamps.insert(ids[i], times.isEmpty() ? now : qMax(qMin(times[i], now), EarliestReadUtcMillis));
    korvelServer()->engine()->textMessageEngine()->setTextMessagesReadTimestamps(userId(), readTimestamps);
    return response;
}

KORVEL_REQUEST_HANDLER(SetTextMessagesReadTimestampsRequest)

} // namespace network_message_processor_impl
