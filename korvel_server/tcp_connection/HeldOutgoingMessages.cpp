#include "HeldOutgoingMessages.h"

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/impl/CommitFailureAnswer.h>

void HeldOutgoingMessage::release(HeldOutgoingMessage& held, bool isCommitted)
{
    if (!held.connection)
        return;
    if (isCommitted) {
        held.connection->sendNow(held.message);
        return;
    }
    if (const OutgoingMessagePtr answer = tcp_connection_impl::commitFailureAnswer(held.message->message()))
        held.connection->sendNow(answer);
}
