/*
 * Packs the id of the text message to delete behind the request id, and unpacks it again by index.
 */
#include "DeleteTextMessageRequest.h"

namespace client_server_protocol
{
DeleteTextMessageRequest DeleteTextMessageRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 textMessageId = 0;
    // The first failed read skips the second; either way the list is logged and no partly filled
    // request leaves this method.
    if (!args.read(0, &requestId) || !args.read(1, &textMessageId)) {
        logWrongArgs(NetworkMessageType::DeleteTextMessageRequest, args);
        return DeleteTextMessageRequest();
    }
    return DeleteTextMessageRequest(requestId, textMessageId);
}

ArgList DeleteTextMessageRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_textMessageId);
    return args;
}

QString DeleteTextMessageRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_textMessageId", m_textMessageId);
    return builder.toString();
}
}
