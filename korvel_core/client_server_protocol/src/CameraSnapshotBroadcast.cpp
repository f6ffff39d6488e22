/*
 * Carries a user id and a block of image bytes as two list elements, in that order. The bytes pass
 * through unexamined in both directions, so fromArgs fails only when an element does not read, and
 * it then logs the list and returns a null event.
 */
#include "CameraSnapshotBroadcast.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::CameraSnapshotBroadcast;
}

CameraSnapshotBroadcast::CameraSnapshotBroadcast()
    : NetworkMessage(kType, true)
{
}

CameraSnapshotBroadcast::CameraSnapshotBroadcast(qint64 userId, const QByteArray& cameraSnapshotImageData)
    : NetworkMessage(kType, false)
    , m_userId(userId)
    , m_cameraSnapshotImageData(cameraSnapshotImageData)
{
}

CameraSnapshotBroadcast CameraSnapshotBroadcast::fromArgs(const ArgList& args)
{
    qint64 userId = 0;
    QByteArray cameraSnapshotImageData;
    // Both elements must read; a user id without image data is discarded. Empty image data that
    // reads is accepted.
    if (!args.read(0, &userId) || !args.read(1, &cameraSnapshotImageData)) {
        logWrongArgs(kType, args);
        return CameraSnapshotBroadcast();
    }
    return CameraSnapshotBroadcast(userId, cameraSnapshotImageData);
}

ArgList CameraSnapshotBroadcast::toArgs() const
{
    ArgList args;
    args.append(qint64(m_userId));
    args.append(m_cameraSnapshotImageData);
    return args;
}

QString CameraSnapshotBroadcast::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    // The entry is named after the size call, so a reader of the log does not take the number for
    // content.
    builder.add("m_cameraSnapshotImageData.size()", m_cameraSnapshotImageData.size());
    return builder.toString();
}
}
