#pragma once

// What a client gets instead of a held message whose turn failed to commit: for a successful
// answer, the error answer of the same request (CommonError with CommitGate's text), or a
// ServerErrorEvent with that text where the request has no error answer; null for everything
// else (events, answers that already tell of a refusal), which is dropped. Any thread.

#include <tcp_connection/OutgoingMessage.h>

namespace tcp_connection_impl
{
OutgoingMessagePtr commitFailureAnswer(const client_server_protocol::NetworkMessage& held);
}
