/*
 * Pairs a request id with a set of text messages and converts both to and from an argument list.
 * toArgs leaves the cutting of the list to TextMessageSerializer::toResponseByteArray, so the set
 * a receiver decodes can be smaller than the one held here. fromArgs needs both the id and a list
 * that decodes; otherwise it logs the arguments and returns the default-constructed response.
 */
#include "TextMessagesResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
TextMessagesResponse::TextMessagesResponse()
    : Response(NetworkMessageType::TextMessagesResponse)
{
}

TextMessagesResponse::TextMessagesResponse(int requestId, const TextMessageSet& textMessages)
    : Response(NetworkMessageType::TextMessagesResponse, requestId, ResponseError())
    , m_textMessages(textMessages)
{
}

TextMessagesResponse::TextMessagesResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::TextMessagesResponse, requestId, error)
{
}

TextMessagesResponse TextMessagesResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    TextMessageSet textMessages;
    if (!args.read(0, &requestId) || !args.read(1, &bytes)
        || !TextMessageSerializer::fromByteArray(bytes, &textMessages)) {
        logWrongArgs(NetworkMessageType::TextMessagesResponse, args);
        return TextMessagesResponse();
    }
    return TextMessagesResponse(requestId, textMessages);
}

ArgList TextMessagesResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(TextMessageSerializer::toResponseByteArray(m_textMessages.list()));
    // fromArgs stops after element 1, so a list without this third element reads just as well.
    args.append(QByteArray());
    return args;
}

QString TextMessagesResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    // Counts the messages held, not those that fitted into the written list.
    builder.add("m_textMessages.size()", m_textMessages.size());
    return builder.toString();
}
}
