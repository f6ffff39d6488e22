#pragma once

// A client asks for the intercom summaries of the users who share a room with its user; answered
// by UserIntercomSummariesResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UserIntercomSummariesRequest
    : public IdOnlyRequest<UserIntercomSummariesRequest, NetworkMessageType::UserIntercomSummariesRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserIntercomSummariesRequest)
}
