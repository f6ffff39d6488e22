/*
 * Defines the request on top of a shared template, which is given the message type, the value type
 * and its qint8 wire form; the response adds no fields of its own.
 */
#pragma once

// Moves an issue to another status.

#include <client_server_protocol/src/TextMessageAttributeRequest.h>

#include <persistent_data_entities/IssueStatus.h>

namespace client_server_protocol
{
// Inherits the template's constructors and adds only a named getter.
class SetIssueStatusRequest : public TextMessageAttributeRequest<SetIssueStatusRequest, NetworkMessageType::SetIssueStatusRequest, IssueStatus, qint8, IssueStatus::Backlog, "m_issueStatus.name()">
{
public:
    using TextMessageAttributeRequest::TextMessageAttributeRequest;

    IssueStatus issueStatus() const { return value(); }
};

#define KORVEL_FIELDS_SetIssueStatusResponse(F)
KORVEL_RESPONSE_CLASS(SetIssueStatusResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetIssueStatusRequest)
}
