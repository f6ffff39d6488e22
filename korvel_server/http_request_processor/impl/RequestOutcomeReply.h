#pragma once

// The one mapping from what request processing reports to the JSON API's answer, used by every
// route and task, so a script can tell success from refusal from a server fault:
// - a refused permission: 403 with the permission's text (what a binary client is told);
// - a record the request names that does not exist: 404 with the engine's not-found text;
// - an error a response carries (CommonError, ClientError): 404 for the engine's not-found text,
//   409 for a record that exists already, otherwise 400, each with its text;
// - a ServerError, a request type without a handler, an exception: 500 with a generic text, the
//   cause only in the log.
// Malformed input is answered by the routes themselves: 400 with a text naming the field.
// Stateless; main thread.

#include "JsonResponse.h"

#include <network_message_processor/RequestAdmission.h>

#include <client_server_protocol/src/Response.h>

namespace http_request_processor_impl
{

// For an admission that was refused; `JsonResponse::ok` for an admitted one.
JsonResponse replyToRefusal(const RequestAdmission& admission);
// `JsonResponse::ok` for NoError.
JsonResponse replyToResponseError(const client_server_protocol::ResponseError& error);
JsonResponse serverFaultReply();

// The reply to a response: its error's, else the success whose body `body()` makes (called only then).
template <typename Body>
JsonResponse replyToResponse(const client_server_protocol::Response& response, Body&& body)
{
    const JsonResponse error = replyToResponseError(response.error());
    return error.isOk() ? JsonResponse(body()) : error;
}

} // namespace http_request_processor_impl
