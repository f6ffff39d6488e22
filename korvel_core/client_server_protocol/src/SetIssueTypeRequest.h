#pragma once

// Sets the kind of an issue: [Int32 request id, Int64 text message id, Int8 number], read in
// sequence. The number is converted after every read succeeded; one outside the table reads as Task
// and marks the request (OutOfTableEnumeration.h), so that request processing refuses it instead of
// applying the fallback. No null flag in the debug text, so the null message lists its defaults
// too.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/IssueType.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetIssueTypeRequest(F) \
    F(qint64, textMessageId, -1, Plain)      \
    F(IssueType, issueType, IssueType::Task, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetIssueTypeRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_SetIssueTypeResponse(F)
KORVEL_RESPONSE_CLASS(SetIssueTypeResponse)
}
