/*
 * Carries the confirmation of a received video frame as two positional entries, event id and
 * client time in milliseconds. The message has no request id, so the event id sits at position 0.
 * Parsing either fills both fields or logs the list and returns the null command.
 */
#include "SvcVideoFrameEventConfirmationCommand.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::SvcVideoFrameEventConfirmationCommand;
}

SvcVideoFrameEventConfirmationCommand::SvcVideoFrameEventConfirmationCommand()
    : NetworkMessage(kType, true)
{
}

SvcVideoFrameEventConfirmationCommand::SvcVideoFrameEventConfirmationCommand(qint64 svcVideoFrameEventId, qint64 clientUtcTimestampInMillis)
    : NetworkMessage(kType, false)
    , m_svcVideoFrameEventId(svcVideoFrameEventId)
    , m_clientUtcTimestampInMillis(clientUtcTimestampInMillis)
{
}

SvcVideoFrameEventConfirmationCommand SvcVideoFrameEventConfirmationCommand::fromArgs(const ArgList& args)
{
    qint64 svcVideoFrameEventId = 0;
    qint64 clientUtcTimestampInMillis = 0;
    // Both entries are 64-bit integers, so the reads cannot notice a swapped order; it has to
    // match toArgs.
    if (!args.read(0, &svcVideoFrameEventId) || !args.read(1, &clientUtcTimestampInMillis)) {
        logWrongArgs(kType, args);
        return SvcVideoFrameEventConfirmationCommand();
    }
    // The values are passed on without a range check: a zero or negative id or time still gives a
    // command that is not null.
    return SvcVideoFrameEventConfirmationCommand(svcVideoFrameEventId, clientUtcTimestampInMillis);
}

ArgList SvcVideoFrameEventConfirmationCommand::toArgs() const
{
    ArgList args;
    args.append(qint64(m_svcVideoFrameEventId));
    args.append(qint64(m_clientUtcTimestampInMillis));
    return args;
}

QString SvcVideoFrameEventConfirmationCommand::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_svcVideoFrameEventId", m_svcVideoFrameEventId);
    builder.add("m_clientUtcTimestampInMillis", m_clientUtcTimestampInMillis);
    return builder.toString();
}
}
