/*
 * Names a session by its SHA-1 digest, cut from 20 bytes to 16.
 */
#include "UserSessionIdHash.h"

#include <QCryptographicHash>

namespace client_server_protocol
{
QByteArray userSessionIdHash(const QByteArray& userSessionId)
{
    return QCryptographicHash::hash(userSessionId, QCryptographicHash::Sha1).left(16);
}
}
