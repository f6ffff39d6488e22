#pragma once

// The text messages a TextMessagesRequest asked for. Its list is cut at the response budget
// (TextMessageSerializer::toResponseByteArray): messages go in ascending id order, and those that
// would make the list longer than 7549747 bytes stay out with one warning line, so the answer always
// fits its frame; the client asks again for the ones it still lacks. No error on the wire: the
// request id, the list and one empty ByteArray that is never read.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/TextMessageSet.h>

namespace client_server_protocol
{
class TextMessagesResponse : public Response
{
public:
    TextMessagesResponse();
    TextMessagesResponse(int requestId, const TextMessageSet& textMessages);
    // For the factories only: the error stays in memory, it is never written.
    TextMessagesResponse(int requestId, const ResponseError& error);

    const TextMessageSet& textMessages() const { return m_textMessages; }

    static TextMessagesResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    TextMessageSet m_textMessages;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessagesResponse)
}
