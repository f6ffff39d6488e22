#pragma once

// Sets the kind of an issue.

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

#define KORVEL_FIELDS_SetIssueTypeResponse(F)
KORVEL_RESPONSE_CLASS(SetIssueTypeResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetIssueTypeRequest)
}
