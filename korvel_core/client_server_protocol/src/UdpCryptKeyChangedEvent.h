#pragma once

// Server to client: the AES-256 key (32 random bytes, renewed hourly) with which the client
// encrypts and decrypts the UDP media datagrams of its user session. The key is a secret: the
// debug text shows its length, and a wrong argument list is logged by its shape.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UdpCryptKeyChangedEvent : public EventWithValue<UdpCryptKeyChangedEvent, NetworkMessageType::UdpCryptKeyChangedEvent,
                                                      QByteArray, "m_udpCryptKey.size()", Shown::Size>
{
public:
    using EventWithValue::EventWithValue;

    const QByteArray& udpCryptKey() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(UdpCryptKeyChangedEvent)
}
