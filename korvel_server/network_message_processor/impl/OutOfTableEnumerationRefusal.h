#pragma once

// The refusal of a request that carries an enumeration number outside its table: the parsed
// message holds the table's fallback there, which must never be applied as if the client had sent
// it. Stateless; main thread (handlers only).

#include <client_server_protocol/src/ResponseError.h>

#include <optional>

namespace client_server_protocol
{
class Request;
}

namespace network_message_processor_impl
{
// CommonError "Unknown enumeration value in " + the request's type name, when the request is
// marked; nothing otherwise.
std::optional<client_server_protocol::ResponseError> outOfTableEnumerationRefusal(
    const client_server_protocol::Request& request);
}
