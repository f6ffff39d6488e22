/*
 * Carries the recipient's address for a test mail, as the second argument after the request id.
 * toArgs and fromArgs must keep that order, and a list that fails to parse yields the null
 * request.
 */
#include "SendTestEmailRequest.h"

namespace client_server_protocol
{
SendTestEmailRequest::SendTestEmailRequest()
    : Request(NetworkMessageType::SendTestEmailRequest)
{
}

SendTestEmailRequest::SendTestEmailRequest(int requestId, const QString& recipientEmailAddress)
    : Request(NetworkMessageType::SendTestEmailRequest, requestId)
    , m_recipientEmailAddress(recipientEmailAddress)
{
}

SendTestEmailRequest SendTestEmailRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString recipientEmailAddress;
    // Only presence and type are checked, so an empty address still gives a valid request.
    if (!args.read(0, &requestId) || !args.read(1, &recipientEmailAddress)) {
        logWrongArgs(NetworkMessageType::SendTestEmailRequest, args);
        return SendTestEmailRequest();
    }
    return SendTestEmailRequest(requestId, recipientEmailAddress);
}

ArgList SendTestEmailRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_recipientEmailAddress);
    return args;
}

QString SendTestEmailRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    // No null flag is printed here, so the text of a null request shows just its default values.
    builder.add("requestId()", requestId());
    builder.add("m_recipientEmailAddress", m_recipientEmailAddress);
    return builder.toString();
}
}
