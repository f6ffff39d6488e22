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

// The smallest block size Qt allows for a buffered device (0 would give every append a block of
// its own): each block is then sized by the read that makes it, and a block larger than this is
// freed when it is read empty.
constexpr int ReadBlockSize = 1;

template <typename Buffers>
void releaseEmpty(Buffers& buffers)
{
    for (QRingBuffer& buffer : buffers) {
        // A fresh buffer holds neither a block nor the list of its blocks.
        if (buffer.isEmpty())
            buffer = QRingBuffer(buffer.chunkSize());
    }
}

void useReadBlockSize(QIODevice* device)
{
    for (QRingBuffer& buffer : privateOf(device)->readBuffers)
        buffer.setChunkSize(ReadBlockSize);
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

void SocketBufferRelease::useReadBlocksOfTheirUse(QIODevice* device)
{
#if defined(KORVEL_HAVE_QT_PRIVATE_IODEVICE)
    useReadBlockSize(device);
    if (QTcpSocket* inner = innerSocket(device))
        useReadBlockSize(inner);
#else
    Q_UNUSED(device);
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
