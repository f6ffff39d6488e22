#pragma once

// A client sets the upload state of one attachment; the answer carries the request id and the
// error only. A state number outside AttachmentState's table parses, as "Initial" after fromInt's
// line, but keeps the out-of-table mark: request processing refuses such a request instead of
// resetting an upload.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/AttachmentState.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UpdateAttachmentStateRequest(F) \
    F(qint64, attachmentId, 0, Plain)                 \
    F(AttachmentState, attachmentState, AttachmentState::Initial, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(UpdateAttachmentStateRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_UpdateAttachmentStateResponse(F)
KORVEL_RESPONSE_CLASS(UpdateAttachmentStateResponse)
}
