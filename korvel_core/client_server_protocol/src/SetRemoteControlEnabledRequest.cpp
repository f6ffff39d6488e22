/*
 * Converts a room id and a set of user ids to and from a three-element argument list. The ids are
 * a set inside the object but a plain list in the arguments, so fromArgs and toArgs each convert
 * between the two forms. A failed read gives the default-constructed request, after logging.
 */
#include "SetRemoteControlEnabledRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SetRemoteControlEnabledRequest::SetRemoteControlEnabledRequest()
    : Request(NetworkMessageType::SetRemoteControlEnabledRequest)
{
}

SetRemoteControlEnabledRequest::SetRemoteControlEnabledRequest(int requestId, qint64 roomId,
                                                               const FlatSet<qint64>& enabledUserIds)
    : Request(NetworkMessageType::SetRemoteControlEnabledRequest, requestId)
    , m_roomId(roomId)
    , m_enabledUserIds(enabledUserIds)
{
}

SetRemoteControlEnabledRequest SetRemoteControlEnabledRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = -1;
    QList<qint64> enabledUserIds;
    // An empty id list that reads successfully must pass, because it is how a grant is withdrawn;
    // only a failed read rejects the request.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &enabledUserIds)) {
        logWrongArgs(NetworkMessageType::SetRemoteControlEnabledRequest, args);
        return SetRemoteControlEnabledRequest();
    }
    return SetRemoteControlEnabledRequest(requestId, roomId, FlatSet<qint64>(enabledUserIds));
}

ArgList SetRemoteControlEnabledRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    // values() gives back the list form that fromArgs reads at position 2; the set itself is not
    // what the reader expects there.
    args.append(m_enabledUserIds.values());
    return args;
}

QString SetRemoteControlEnabledRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("isNull()", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_enabledUserIds", u'[' + m_enabledUserIds.joinToString(10) + u']');
    return builder.toString();
}
}
