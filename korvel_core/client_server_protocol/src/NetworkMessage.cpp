/*
 * Base behaviour shared by the messages: a message counts as neither request nor response unless
 * its class overrides the tests.
 */
#include "NetworkMessage.h"

#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>

namespace client_server_protocol
{
NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

NetworkMessage::~NetworkMessage() = default;

bool NetworkMessage::isRequest() const
{
    return false;
}

bool NetworkMessage::isResponse() const
{
    return false;
}

// toArgs() is virtual, so the concrete class supplies the fields and the envelope adds the type.
QByteArray NetworkMessage::toByteArray(bool isArgsCompressionAllowed) const
{
    return client_server_protocol_impl::NetworkMessageEnvelope::write(m_type, toArgs().toByteArray(),
                                                                      isArgsCompressionAllowed);
}
}
