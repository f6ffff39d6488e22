/*
 * Moves an attachment id and a count of bytes done to and from a two-element argument list. The
 * message derives from NetworkMessage directly and has no request id, so the payload starts at
 * index 0. The default constructor makes the null message, which is also what fromArgs returns for
 * a list it can't read.
 */
#include "AttachmentChecksumCalculationProgressBroadcast.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
// Shared by both constructors and the log call, so the type they name can't drift apart.
constexpr NetworkMessageType::Value kType = NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast;
}

AttachmentChecksumCalculationProgressBroadcast::AttachmentChecksumCalculationProgressBroadcast()
    : NetworkMessage(kType, true)
{
}

AttachmentChecksumCalculationProgressBroadcast::AttachmentChecksumCalculationProgressBroadcast(qint64 attachmentId, qint64 numberOfBytesDone)
    : NetworkMessage(kType, false)
    , m_attachmentId(attachmentId)
    , m_numberOfBytesDone(numberOfBytesDone)
{
}

AttachmentChecksumCalculationProgressBroadcast AttachmentChecksumCalculationProgressBroadcast::fromArgs(const ArgList& args)
{
    qint64 attachmentId = 0;
    qint64 numberOfBytesDone = 0;
    // An attachment id alone is not enough: a list of one element is logged and gives the null
    // message.
    if (!args.read(0, &attachmentId) || !args.read(1, &numberOfBytesDone)) {
        logWrongArgs(kType, args);
        return AttachmentChecksumCalculationProgressBroadcast();
    }
    return AttachmentChecksumCalculationProgressBroadcast(attachmentId, numberOfBytesDone);
}

ArgList AttachmentChecksumCalculationProgressBroadcast::toArgs() const
{
    ArgList args;
    args.append(qint64(m_attachmentId));
    args.append(qint64(m_numberOfBytesDone));
    return args;
}

QString AttachmentChecksumCalculationProgressBroadcast::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_numberOfBytesDone", m_numberOfBytesDone);
    return builder.toString();
}
}
