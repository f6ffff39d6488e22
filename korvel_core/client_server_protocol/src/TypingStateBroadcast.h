#pragma once

// Client to server, relayed to the room's connections except the sender's: the user starts or stops
// typing, a new message (edited id -1) or an edit of one. The edited id is the catalogue's one
// optional field: written only when it is not -1, read only when the list has a fourth element.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class TypingStateBroadcast : public NetworkMessage
{
public:
    TypingStateBroadcast();
    TypingStateBroadcast(qint64 userId, qint64 roomId, bool isTyping, qint64 editingTextMessageId);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    bool isTyping() const { return m_isTyping; }
    qint64 editingTextMessageId() const { return m_editingTextMessageId; }

    static TypingStateBroadcast fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    bool m_isTyping = false;
    qint64 m_editingTextMessageId = -1;
};

KORVEL_NETWORK_MESSAGE_CLASS(TypingStateBroadcast)
}
