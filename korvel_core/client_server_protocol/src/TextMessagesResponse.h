#pragma once

// The text messages a TextMessagesRequest asked for. Its list is cut at the response budget
// (TextMessageSerializer::toResponseByteArray): messages go in ascending id order, and those that
// would make the list longer than 7549747 bytes stay out with one warning line, so the answer always
// fits its frame; the client asks again for the ones it still lacks. No error on the wire: the
// request id, the list and one empty ByteArray that is never read.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <persistent_data_entities/TextMessageSet.h>

namespace client_server_protocol
{
namespace message_fields
{
// Text messages written within the response budget, read as any list; shown by their number.
struct BudgetedTextMessages : BySize<Listed<TextMessageSerializer>>
{
    static void write(ArgList& args, const TextMessageSet& textMessages)
    {
        args.append(TextMessageSerializer::toResponseByteArray(textMessages.list()));
    }
};
}

#define KORVEL_FIELDS_TextMessagesResponse(F) \
    F(TextMessageSet, textMessages, {}, BudgetedTextMessages)
KORVEL_RESULT_RESPONSE_CLASS(TextMessagesResponse)
}
