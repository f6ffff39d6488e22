/*
 * Carries one input event between two users in a room, as three ids followed by a byte array. The
 * bytes pass through parsing and writing unchanged, and nothing here looks inside them.
 */
#include "RemoteUserInputEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::RemoteUserInputEvent;
}

RemoteUserInputEvent::RemoteUserInputEvent()
    : NetworkMessage(kType, true)
{
}

// The order is room, master, slave, here and on the wire. All three are qint64, so the compiler
// will not notice a swap.
RemoteUserInputEvent::RemoteUserInputEvent(qint64 roomId, qint64 masterUserId, qint64 slaveUserId, const QByteArray& eventData)
    : NetworkMessage(kType, false)
    , m_roomId(roomId)
    , m_masterUserId(masterUserId)
    , m_slaveUserId(slaveUserId)
    , m_eventData(eventData)
{
}

RemoteUserInputEvent RemoteUserInputEvent::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    qint64 masterUserId = 0;
    qint64 slaveUserId = 0;
    QByteArray eventData;
    // Reading stops at the first element that fails. The zeros above never reach an event, because
    // a failure returns the default one, whose ids are -1.
    if (!args.read(0, &roomId)
        || !args.read(1, &masterUserId)
        || !args.read(2, &slaveUserId)
        || !args.read(3, &eventData)) {
        logWrongArgs(kType, args);
        return RemoteUserInputEvent();
    }
    return RemoteUserInputEvent(roomId, masterUserId, slaveUserId, eventData);
}

ArgList RemoteUserInputEvent::toArgs() const
{
    ArgList args;
    args.append(qint64(m_roomId));
    args.append(qint64(m_masterUserId));
    args.append(qint64(m_slaveUserId));
    args.append(m_eventData);
    return args;
}

QString RemoteUserInputEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_masterUserId", m_masterUserId);
    builder.add("m_slaveUserId", m_slaveUserId);
    // An event of 24 bytes shows as "QByteArray[size=24]".
    builder.add("m_eventData", QStringLiteral("QByteArray[size=%1]").arg(m_eventData.size()));
    return builder.toString();
}
}
