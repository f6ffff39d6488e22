#pragma once

// What a client gets instead of a held message whose writes were lost (a failed COMMIT, a rolled
// back event): for a successful answer, the error answer of the same request with `error`, or a
// ServerErrorEvent with its text where the request has no error answer; null for everything else
// (events, answers that already tell of a refusal), which is dropped. Any thread.

#include <tcp_connection/OutgoingMessage.h>

#include <client_server_protocol/src/ResponseError.h>

namespace tcp_connection_impl
{
OutgoingMessagePtr commitFailureAnswer(const client_server_protocol::NetworkMessage& held,
                                       const client_server_protocol::ResponseError& error);
}
