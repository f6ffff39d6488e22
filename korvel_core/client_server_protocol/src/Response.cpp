/*
 * Holds the request id and error for the response classes and builds their shared debug text.
 */
#include "Response.h"

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
Response::Response(NetworkMessageType type)
    : NetworkMessage(type, true)
{
}

// The response is non-null even with an error: null means no usable message, not a refused
// request.
Response::Response(NetworkMessageType type, int requestId, const ResponseError& error)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
    , m_error(error)
{
}

QString Response::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_requestId", m_requestId);
    builder.add("m_error.toString()", m_error.toString());
    return builder.toString();
}
}
