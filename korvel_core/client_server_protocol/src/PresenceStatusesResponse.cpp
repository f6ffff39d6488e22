/*
 * Carries a map of user id to presence status, packed as bytes behind the request id.
 * NetworkMessageUtil does the packing in both directions, while the text of the map is made here
 * and also used by PresenceStatusChangedEvent.
 */
#include "PresenceStatusesResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
using client_server_protocol_impl::NetworkMessageUtil;

PresenceStatusesResponse::PresenceStatusesResponse()
    : Response(NetworkMessageType::PresenceStatusesResponse)
{
}

// The map stays empty, and toArgs writes that empty map without the error.
PresenceStatusesResponse::PresenceStatusesResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::PresenceStatusesResponse, requestId, error)
{
}

PresenceStatusesResponse::PresenceStatusesResponse(int requestId, const QMap<qint64, PresenceStatus>& presenceStatuses)
    : Response(NetworkMessageType::PresenceStatusesResponse, requestId, ResponseError())
    , m_presenceStatuses(presenceStatuses)
{
}

PresenceStatusesResponse PresenceStatusesResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    // These two reads are the only ways to reject the list; what the bytes contain is left to the
    // codec, whose outcome is not tested.
    if (!args.read(0, &requestId) || !args.read(1, &bytes)) {
        logWrongArgs(NetworkMessageType::PresenceStatusesResponse, args);
        return PresenceStatusesResponse();
    }
    QMap<qint64, PresenceStatus> statuses;
    NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &statuses);
    return PresenceStatusesResponse(requestId, statuses);
}

ArgList PresenceStatusesResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(NetworkMessageUtil::presenceStatusesToByteArray(m_presenceStatuses));
    return args;
}

QString PresenceStatusesResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_presenceStatuses", presenceStatusesText(m_presenceStatuses));
    return builder.toString();
}

// Needs no response object, so other messages can print a map the same way. Entries come in
// ascending user id whatever the insertion order, and an empty map gives "{}".
QString PresenceStatusesResponse::presenceStatusesText(const QMap<qint64, PresenceStatus>& presenceStatuses)
{
    QString text = QStringLiteral("{");
    for (auto it = presenceStatuses.cbegin(); it != presenceStatuses.cend(); ++it) {
        // The separator goes before each entry but the first, so none trails at the end.
        if (it != presenceStatuses.cbegin())
            text += QStringLiteral(", ");
        text += QString::number(it.key()) + u':' + it.value().name();
    }
    return text + u'}';
}
}
