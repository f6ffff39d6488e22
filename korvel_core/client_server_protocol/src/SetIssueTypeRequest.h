#pragma once

// Sets the kind of an issue.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/TextMessageAttributeRequest.h>

#include <persistent_data_entities/IssueType.h>

namespace client_server_protocol
{
class SetIssueTypeRequest : public TextMessageAttributeRequest<SetIssueTypeRequest, NetworkMessageType::SetIssueTypeRequest, IssueType, qint8, IssueType::Task, "m_issueType.name()">
{
public:
    using TextMessageAttributeRequest::TextMessageAttributeRequest;

    IssueType issueType() const { return value(); }
};

class SetIssueTypeResponse : public ErrorOnlyResponse<SetIssueTypeResponse, NetworkMessageType::SetIssueTypeResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetIssueTypeRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetIssueTypeResponse)
}
