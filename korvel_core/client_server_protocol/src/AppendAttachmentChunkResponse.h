#pragma once

// The answer to an AppendAttachmentChunkRequest: the attachment id and the outcome of the append,
// which is this message's own AppendAttachmentChunkError, apart from the Response error. The
// Response error never travels: index 1 is always written empty and read only as some byte array,
// so a parsed response holds NoError; index 3, the outcome, is optional and "Ok" when absent.

#include <client_server_protocol/src/AppendAttachmentChunkError.h>
#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AppendAttachmentChunkResponse(F) \
    F(qint64, attachmentId, 0, AfterEmptyBytes<Plain>) \
    F(AppendAttachmentChunkError, appendError, {}, Labelled<"m_error">::Of<OptionalTail<Enum<qint8>>>)
KORVEL_RESULT_RESPONSE_CLASS(AppendAttachmentChunkResponse)
}
