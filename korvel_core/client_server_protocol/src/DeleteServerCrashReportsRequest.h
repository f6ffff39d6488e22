#pragma once

// An administrator's client has the server delete all its crash-report files;
// DeleteServerCrashReportsResponse answers, also as the error response of a refused request.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class DeleteServerCrashReportsRequest
    : public IdOnlyRequest<DeleteServerCrashReportsRequest, NetworkMessageType::DeleteServerCrashReportsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

class DeleteServerCrashReportsResponse
    : public ErrorOnlyResponse<DeleteServerCrashReportsResponse, NetworkMessageType::DeleteServerCrashReportsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(DeleteServerCrashReportsRequest)
KORVEL_NETWORK_MESSAGE_CLASS(DeleteServerCrashReportsResponse)
}
