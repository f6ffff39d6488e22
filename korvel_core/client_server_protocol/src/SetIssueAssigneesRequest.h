#pragma once

// Replaces the users assigned to an issue; an empty set leaves it with none. The ids are a set:
// sorted and each once, however they came.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class SetIssueAssigneesRequest : public Request
{
public:
    SetIssueAssigneesRequest() : Request(NetworkMessageType::SetIssueAssigneesRequest) {}
    SetIssueAssigneesRequest(int requestId, qint64 textMessageId, const FlatSet<qint64>& issueAssigneesUserIds)
        : Request(NetworkMessageType::SetIssueAssigneesRequest, requestId)
        , m_textMessageId(textMessageId)
        , m_issueAssigneesUserIds(issueAssigneesUserIds)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }
    const FlatSet<qint64>& issueAssigneesUserIds() const { return m_issueAssigneesUserIds; }

    static SetIssueAssigneesRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_textMessageId = -1;
    FlatSet<qint64> m_issueAssigneesUserIds;
};

#define KORVEL_FIELDS_SetIssueAssigneesResponse(F)
KORVEL_RESPONSE_CLASS(SetIssueAssigneesResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetIssueAssigneesRequest)
}
