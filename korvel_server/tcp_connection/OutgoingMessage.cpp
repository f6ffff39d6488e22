/*
 * Frames a message lazily, once per compression variant, and hands every caller the same stored
 * bytes.
 */
#include "OutgoingMessage.h"

#include <qtaux_core/serialization/DataFrame.h>

OutgoingMessage::OutgoingMessage(const client_server_protocol::NetworkMessage* message) : m_message(message)
{
}

OutgoingMessage::~OutgoingMessage() = default;

const QByteArray& OutgoingMessage::frame(bool isCompressionAllowed) const
{
    const int variant = isCompressionAllowed ? 1 : 0;
    // Callers of the same variant wait until its bytes are stored.
    std::call_once(m_once[variant], [&] {
        m_frames[variant] = DataFrame(m_message->toByteArray(isCompressionAllowed)).toByteArray();
    });
    return m_frames[variant];
}
