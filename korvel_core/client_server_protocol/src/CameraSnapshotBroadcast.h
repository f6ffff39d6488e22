#pragma once

// Client to server, relayed to other users' connections: an encoded camera image of the user, never
// compressed and opaque here. The debug text gives the image's size only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CameraSnapshotBroadcast(F)     \
    F(qint64, userId, 0, Plain)                      \
    F(QByteArray, cameraSnapshotImageData, {}, Size)
KORVEL_EVENT_CLASS(CameraSnapshotBroadcast)
}
