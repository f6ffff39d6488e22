/*
 * Moves one screen frame of a publisher to and from the list [room id, publisher user id, frame
 * bytes]. The frame is opaque here: it is neither parsed nor checked, and an empty one still makes
 * a non-null event.
 */
#include "ScreenVideoFrameEvent.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
ScreenVideoFrameEvent::ScreenVideoFrameEvent()
    : NetworkMessage(NetworkMessageType::ScreenVideoFrameEvent, true)
{
}

// QByteArray is implicitly shared, so storing the frame takes a reference to its buffer and does
// not copy the bytes.
ScreenVideoFrameEvent::ScreenVideoFrameEvent(qint64 roomId, qint64 screenPublisherUserId,
                                             const QByteArray& screenVideoFrameData)
    : NetworkMessage(NetworkMessageType::ScreenVideoFrameEvent, false)
    , m_roomId(roomId)
    , m_screenPublisherUserId(screenPublisherUserId)
    , m_screenVideoFrameData(screenVideoFrameData)
{
}

ScreenVideoFrameEvent ScreenVideoFrameEvent::fromArgs(const ArgList& args)
{
    // The -1 values do not leave this function: the ids are passed on only after all three reads
    // have succeeded.
    qint64 roomId = -1;
    qint64 screenPublisherUserId = -1;
    QByteArray screenVideoFrameData;
    if (!args.read(0, &roomId) || !args.read(1, &screenPublisherUserId) || !args.read(2, &screenVideoFrameData)) {
        logWrongArgs(NetworkMessageType::ScreenVideoFrameEvent, args);
        return ScreenVideoFrameEvent();
    }
    return ScreenVideoFrameEvent(roomId, screenPublisherUserId, screenVideoFrameData);
}

ArgList ScreenVideoFrameEvent::toArgs() const
{
    ArgList args;
    args.append(m_roomId);
    args.append(m_screenPublisherUserId);
    args.append(m_screenVideoFrameData);
    return args;
}

QString ScreenVideoFrameEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_screenPublisherUserId", m_screenPublisherUserId);
    // A frame of 50000 bytes adds just the number 50000, so the text stays short for large frames.
    builder.add("m_screenVideoFrameData.length()", m_screenVideoFrameData.length());
    return builder.toString();
}
}
