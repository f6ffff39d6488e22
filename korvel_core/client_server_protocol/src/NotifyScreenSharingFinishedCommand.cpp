/*
 * Turns a room id into a one-entry argument list and back: fromArgs reads at index 0 what toArgs
 * appends first, and a list it cannot read gives a null message, so a receiver has to test
 * isNull() before it uses the room id.
 */
#include "NotifyScreenSharingFinishedCommand.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::NotifyScreenSharingFinishedCommand;
}

NotifyScreenSharingFinishedCommand::NotifyScreenSharingFinishedCommand()
    : NetworkMessage(kType, true)
{
}

NotifyScreenSharingFinishedCommand::NotifyScreenSharingFinishedCommand(qint64 roomId)
    : NetworkMessage(kType, false)
    , m_roomId(roomId)
{
}

NotifyScreenSharingFinishedCommand NotifyScreenSharingFinishedCommand::fromArgs(const ArgList& args)
{
    qint64 roomId = 0;
    if (!args.read(0, &roomId)) {
        logWrongArgs(kType, args);
        return NotifyScreenSharingFinishedCommand();
    }
    return NotifyScreenSharingFinishedCommand(roomId);
}

ArgList NotifyScreenSharingFinishedCommand::toArgs() const
{
    ArgList args;
    args.append(qint64(m_roomId));
    return args;
}

QString NotifyScreenSharingFinishedCommand::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    // A null message and one built for room 0 both show m_roomId as 0; this entry tells them
    // apart.
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}
}
