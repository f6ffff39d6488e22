/*
 * Wraps the bytes of one audio frame as a single-element message and unwraps them again. The bytes
 * pass through unchanged in both directions, and only a failed read of element 0 gives the null
 * command.
 */
#include "TransmitAudioFrameCommand.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::TransmitAudioFrameCommand;
}

TransmitAudioFrameCommand::TransmitAudioFrameCommand()
    : NetworkMessage(kType, true)
{
}

TransmitAudioFrameCommand::TransmitAudioFrameCommand(const QByteArray& serializedAudioFrame)
    : NetworkMessage(kType, false)
    , m_serializedAudioFrame(serializedAudioFrame)
{
}

TransmitAudioFrameCommand TransmitAudioFrameCommand::fromArgs(const ArgList& args)
{
    QByteArray serializedAudioFrame;
    // The content of the frame is not examined here, so a command that is not null says only that
    // a byte array was read.
    if (!args.read(0, &serializedAudioFrame)) {
        logWrongArgs(kType, args);
        return TransmitAudioFrameCommand();
    }
    return TransmitAudioFrameCommand(serializedAudioFrame);
}

ArgList TransmitAudioFrameCommand::toArgs() const
{
    ArgList args;
    args.append(m_serializedAudioFrame);
    return args;
}

QString TransmitAudioFrameCommand::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_serializedAudioFrame.size()", m_serializedAudioFrame.size());
    return builder.toString();
}
}
