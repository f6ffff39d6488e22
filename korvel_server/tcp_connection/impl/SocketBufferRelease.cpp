#include "SocketBufferRelease.h"

#include <QSslSocket>

#if defined(KORVEL_HAVE_QT_PRIVATE_IODEVICE)
#include <QtCore/private/qiodevice_p.h>
#endif

namespace tcp_connection_impl
{
#if defined(KORVEL_HAVE_QT_PRIVATE_IODEVICE)
namespace
{
// A TLS socket writes through a TCP socket it owns as its direct child.
QTcpSocket* innerSocket(QIODevice* device)
{
    if (!qobject_cast<QSslSocket*>(device))
        return nullptr;
    return device->findChild<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly);
}

QIODevicePrivate* privateOf(QIODevice* device)
{
    return static_cast<QIODevicePrivate*>(QObjectPrivate::get(device));
}

template <typename Buffers>
void releaseEmpty(Buffers& buffers)
{
    for (QRingBuffer& buffer : buffers) {
        if (buffer.isEmpty())
            buffer.clear();
    }
}
}
#endif

bool SocketBufferRelease::isAvailable()
{
#if defined(KORVEL_HAVE_QT_PRIVATE_IODEVICE)
    return true;
#else
    return false;
#endif
}

void SocketBufferRelease::releaseEmptyBuffers(QIODevice* device)
{
#if defined(KORVEL_HAVE_QT_PRIVATE_IODEVICE)
    for (QIODevice* each : {device, static_cast<QIODevice*>(innerSocket(device))}) {
        if (!each)
            continue;
        QIODevicePrivate* d = privateOf(each);
        releaseEmpty(d->readBuffers);
        releaseEmpty(d->writeBuffers);
    }
#else
    Q_UNUSED(device);
#endif
}
}
