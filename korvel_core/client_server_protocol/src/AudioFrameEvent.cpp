/*
 * Moves an audio frame between typed values and the list [Int64 sender, Int32 channel, ByteArray
 * frame]. As an event it has no request id, so the sender stands at index 0. The frame passes
 * through as opaque bytes that are neither decoded nor checked here.
 */
#include "AudioFrameEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::AudioFrameEvent;
}

AudioFrameEvent::AudioFrameEvent()
    : NetworkMessage(kType, true)
{
}

AudioFrameEvent::AudioFrameEvent(qint64 senderUserId, qint32 audioChannelId, const QByteArray& serializedAudioFrame)
    : NetworkMessage(kType, false)
    , m_senderUserId(senderUserId)
    , m_audioChannelId(audioChannelId)
    , m_serializedAudioFrame(serializedAudioFrame)
{
}

AudioFrameEvent AudioFrameEvent::fromArgs(const ArgList& args)
{
    qint64 senderUserId = 0;
    qint32 audioChannelId = 0;
    QByteArray serializedAudioFrame;
    // An empty frame is not singled out: any byte array at index 2 is accepted, and the event is
    // then not null.
    if (!args.read(0, &senderUserId) || !args.read(1, &audioChannelId) || !args.read(2, &serializedAudioFrame)) {
        logWrongArgs(kType, args);
        return AudioFrameEvent();
    }
    return AudioFrameEvent(senderUserId, audioChannelId, serializedAudioFrame);
}

ArgList AudioFrameEvent::toArgs() const
{
    ArgList args;
    // The casts pin the element types to the Int64 and Int32 that fromArgs reads.
    args.append(qint64(m_senderUserId));
    args.append(qint32(m_audioChannelId));
    args.append(m_serializedAudioFrame);
    return args;
}

QString AudioFrameEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_senderUserId", m_senderUserId);
    builder.add("m_audioChannelId", m_audioChannelId);
    builder.add("m_serializedAudioFrame.size()", m_serializedAudioFrame.size());
    return builder.toString();
}
}
