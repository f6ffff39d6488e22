#pragma once

// The client protocol as the load speaks it, through the protocol library itself: messages in
// their envelope (never compressed: the handshake does not offer it) inside one DataFrame.

#include <client_server_protocol/src/NetworkMessage.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace load
{
// The wire bytes of one message.
QByteArray frameOf(const client_server_protocol::NetworkMessage& message);
// The type number at the front of an envelope, 0 when it is too short.
quint16 envelopeType(const char* data, int size);
// The message of an envelope, or null.
std::unique_ptr<client_server_protocol::NetworkMessage> parse(const char* data, int size);

QByteArray handshakeFrame();
QByteArray loginFrame(const QString& userName, const QString& password);

// The 64 characters of a load message: the send time, the sender and its sequence number.
QString loadText(int64_t sentNs, int sender, int64_t sequence);
// The send time written by loadText, -1 when the text is not one.
int64_t sentNsOfText(const QString& text);
}
