#include "HeldOutgoingMessages.h"

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/impl/CommitFailureAnswer.h>

void releaseHeldOutgoingMessage(HeldOutgoingMessage& held, bool isCommitted)
{
    if (!held.receiver)
        return;
    if (isCommitted) {
        held.receiver->sendNow(held.payload);
        return;
    }
    if (const OutgoingMessagePtr answer = tcp_connection_impl::commitFailureAnswer(held.payload->message()))
        held.receiver->sendNow(answer);
}
