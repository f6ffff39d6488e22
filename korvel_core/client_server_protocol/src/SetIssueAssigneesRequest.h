#pragma once

// Replaces the users assigned to an issue; an empty set leaves it with none. The ids are a set:
// sorted and each once, however they came.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetIssueAssigneesRequest(F) \
    F(qint64, textMessageId, -1, Plain)           \
    F(FlatSet<qint64>, issueAssigneesUserIds, {}, Ids)
KORVEL_REQUEST_CLASS(SetIssueAssigneesRequest)

#define KORVEL_FIELDS_SetIssueAssigneesResponse(F)
KORVEL_RESPONSE_CLASS(SetIssueAssigneesResponse)
}
