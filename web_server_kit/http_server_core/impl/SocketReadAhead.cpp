#include "SocketReadAhead.h"

#include <QSslSocket>

namespace http_server_core_impl
{
void setSocketReadAhead(QIODevice* device, qint64 bytes)
{
    auto* socket = qobject_cast<QAbstractSocket*>(device);
    if (!socket)
        return;
    socket->setReadBufferSize(bytes);
    // The slot is the one QSslSocket queues itself when its reader empties it; nothing public
    // decrypts what waits without a read or new bytes.
    auto* sslSocket = qobject_cast<QSslSocket*>(socket);
    if (sslSocket && sslSocket->isEncrypted() && sslSocket->encryptedBytesAvailable() > 0
        && !QMetaObject::invokeMethod(sslSocket, "_q_flushReadBuffer", Qt::QueuedConnection))
        qWarning("The TLS layer's waiting bytes cannot be decrypted before more arrive.");
}
}
