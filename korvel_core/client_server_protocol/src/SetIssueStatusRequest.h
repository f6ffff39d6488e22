#pragma once

// Moves an issue to another status.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/TextMessageAttributeRequest.h>

#include <persistent_data_entities/IssueStatus.h>

namespace client_server_protocol
{
class SetIssueStatusRequest : public TextMessageAttributeRequest<SetIssueStatusRequest, NetworkMessageType::SetIssueStatusRequest, IssueStatus, qint8, IssueStatus::Backlog, "m_issueStatus.name()">
{
public:
    using TextMessageAttributeRequest::TextMessageAttributeRequest;

    IssueStatus issueStatus() const { return value(); }
};

class SetIssueStatusResponse : public ErrorOnlyResponse<SetIssueStatusResponse, NetworkMessageType::SetIssueStatusResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetIssueStatusRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetIssueStatusResponse)
}
