#pragma once

// Client to server, relayed to other users' connections: an encoded camera image of the user, never
// compressed and opaque here. The debug text gives the image's size only.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class CameraSnapshotBroadcast : public NetworkMessage
{
public:
    CameraSnapshotBroadcast();
    CameraSnapshotBroadcast(qint64 userId, const QByteArray& cameraSnapshotImageData);

    qint64 userId() const { return m_userId; }
    const QByteArray& cameraSnapshotImageData() const { return m_cameraSnapshotImageData; }

    static CameraSnapshotBroadcast fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    QByteArray m_cameraSnapshotImageData;
};

KORVEL_NETWORK_MESSAGE_CLASS(CameraSnapshotBroadcast)
}
