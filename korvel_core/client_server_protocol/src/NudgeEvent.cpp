/*
 * Carries a room id and the nudging user's id as a positional argument list, so both ends depend
 * on one order: toArgs appends room, then sender, and fromArgs reads them back from indexes 0 and
 * 1.
 */
#include "NudgeEvent.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
NudgeEvent::NudgeEvent()
    : NetworkMessage(NetworkMessageType::NudgeEvent, true)
{
}

NudgeEvent::NudgeEvent(qint64 roomId, qint64 senderUserId)
    : NetworkMessage(NetworkMessageType::NudgeEvent, false)
    , m_roomId(roomId)
    , m_senderUserId(senderUserId)
{
}

NudgeEvent NudgeEvent::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    qint64 senderUserId = 0;
    // One unreadable id discards both: a list holding just room 5 gives a null event, not one with
    // sender 0.
    if (!args.read(0, &roomId) || !args.read(1, &senderUserId)) {
        logWrongArgs(NetworkMessageType::NudgeEvent, args);
        return NudgeEvent();
    }
    return NudgeEvent(roomId, senderUserId);
}

ArgList NudgeEvent::toArgs() const
{
    ArgList args;
    args.append(m_roomId);
    args.append(m_senderUserId);
    return args;
}

QString NudgeEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_senderUserId", m_senderUserId);
    return builder.toString();
}
}
