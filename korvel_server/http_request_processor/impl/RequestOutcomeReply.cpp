/*
 * Maps the outcome of a protocol request to an HTTP status. Refusals and client errors pass their
 * own text on to the caller, while faults of the server get one fixed text.
 */
#include "RequestOutcomeReply.h"

#include <client_server_protocol/src/ResponseError.h>

using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;

namespace http_request_processor_impl
{

JsonResponse replyToRefusal(const RequestAdmission& admission)
{
    switch (admission.verdict) {
    case RequestAdmission::Admitted:
        return JsonResponse::ok();
    case RequestAdmission::Denied:
        return JsonResponse(403, admission.permission.toString());
    case RequestAdmission::NotFound:
        return JsonResponse(404, admission.permission.denialReason);
    case RequestAdmission::Unhandled:
    case RequestAdmission::NoSession: // a route whose request needs a user it has not got
    case RequestAdmission::Relayed:
        // These verdicts give a route nothing to answer with, so they end as a 500.
        break;
    }
    return serverFaultReply();
}

JsonResponse replyToResponseError(const ResponseError& error)
{
    switch (error.errorCode().value()) {
    case ResponseErrorCode::NoError:
        return JsonResponse::ok();
    case ResponseErrorCode::CommonError:
    case ResponseErrorCode::ClientError:
        // One error code covers several cases, so the text picks the status: not found is tested
        // first and gives 404, already exists gives 409, and the rest 400.
        if (isEntityNotFoundText(error.errorText()))
            return JsonResponse(404, error.errorText());
        if (isAlreadyExistsText(error.errorText()))
            return JsonResponse(409, error.errorText());
        return JsonResponse::badRequest(error.errorText());
    case ResponseErrorCode::ServerError:
        break;
    }
    // The details go to the log only, since the reply below leaves them out.
    qCritical().noquote() << "Request processing failed:" << error.toString();
    return serverFaultReply();
}

JsonResponse serverFaultReply()
{
    return JsonResponse::internalServerError(QStringLiteral("Internal server error"));
}

} // namespace http_request_processor_impl
