#pragma once

// The short name of a user session in UDP datagrams: the first 16 bytes of the SHA-1 digest of
// the session id. 16 bytes for any input, the empty one included. Pure; any thread.

#include <QByteArray>

namespace client_server_protocol
{
QByteArray userSessionIdHash(const QByteArray& userSessionId);
}
