#pragma once

// The attachments fetched by id, in ascending id order. The argument list carries no error: the
// request id, then the set (impl/AttachmentSerializer.h); bytes that do not read as a set give the
// null message. Debug texts show only its size.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>

#include <persistent_data_entities/AttachmentSet.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentsResponse(F) \
    F(AttachmentSet, attachments, {}, BySize<Listed<AttachmentSerializer>>)
KORVEL_RESULT_RESPONSE_CLASS(AttachmentsResponse)
}
