/*
 * Asks the request whether parsing marked it and, if so, builds the error its handler can answer
 * with.
 */
#include "OutOfTableEnumerationRefusal.h"

#include <client_server_protocol/src/OutOfTableEnumeration.h>
#include <client_server_protocol/src/Request.h>

namespace network_message_processor_impl
{
std::optional<client_server_protocol::ResponseError> outOfTableEnumerationRefusal(
    const client_server_protocol::Request& request)
{
    // A request class that does not derive from the mark yields null and passes like an unmarked
    // one.
    const auto* mark = dynamic_cast<const client_server_protocol::OutOfTableEnumerationMark*>(&request);
    if (!mark || !mark->hasOutOfTableEnumeration())
        return std::nullopt;
    return client_server_protocol::ResponseError::commonError(QStringLiteral("Unknown enumeration value in ")
                                                              + request.type().name());
}
}
