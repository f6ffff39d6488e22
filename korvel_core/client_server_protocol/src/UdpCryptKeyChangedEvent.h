#pragma once

// Server to client: the AES-256 key (32 random bytes, renewed hourly) with which the client
// encrypts and decrypts the UDP media datagrams of its user session. The key is a secret: the
// debug text shows its length, and a wrong argument list is logged by its shape.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UdpCryptKeyChangedEvent(F) \
    F(QByteArray, udpCryptKey, {}, Size)
KORVEL_EVENT_CLASS(UdpCryptKeyChangedEvent)
}
