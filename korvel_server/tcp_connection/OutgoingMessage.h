#pragma once

// A message on its way to one or many binary clients: immutable once built and shared by every
// connection it goes to. Its frame bytes (a DataFrame around the envelope) are made once per
// compression variant, by the first worker thread that needs that variant, and every connection
// queues those same bytes without a copy; so sending to N connections clones and serialises once.
//
// Any thread may read it; frame() is safe to call from several threads at once.

#include <client_server_protocol/src/NetworkMessage.h>

#include <QByteArray>
#include <QSharedPointer>

#include <memory>
#include <mutex>

class OutgoingMessage
{
public:
    // Takes ownership of `message`.
    explicit OutgoingMessage(const client_server_protocol::NetworkMessage* message);
    ~OutgoingMessage();
    Q_DISABLE_COPY(OutgoingMessage)

    const client_server_protocol::NetworkMessage& message() const { return *m_message; }

    // The wire form for a client that does (or does not) accept compressed arguments; empty when
    // the message is too large for a frame (logged once by the frame writer).
    const QByteArray& frame(bool isCompressionAllowed) const;

private:
    std::unique_ptr<const client_server_protocol::NetworkMessage> m_message;
    mutable std::once_flag m_once[2];
    mutable QByteArray m_frames[2];
};

using OutgoingMessagePtr = QSharedPointer<const OutgoingMessage>;
