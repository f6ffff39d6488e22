/*
 * Turns the result of a test mail into an argument list and back: the request id, then the error
 * text. The text alone tells success from failure on the wire, so it is written even when empty.
 */
#include "SendTestEmailResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SendTestEmailResponse::SendTestEmailResponse()
    : Response(NetworkMessageType::SendTestEmailResponse)
{
}

SendTestEmailResponse::SendTestEmailResponse(int requestId, const QString& errorText)
    : Response(NetworkMessageType::SendTestEmailResponse, requestId, ResponseError())
    , m_errorText(errorText)
{
}

// The error stays in the base for toString; m_errorText keeps its empty default, and toArgs does
// not write the error.
SendTestEmailResponse::SendTestEmailResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::SendTestEmailResponse, requestId, error)
{
}

SendTestEmailResponse SendTestEmailResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString errorText;
    // An empty text is a successful read and gives a valid response; only a missing or mistyped
    // argument gives the null one.
    if (!args.read(0, &requestId) || !args.read(1, &errorText)) {
        logWrongArgs(NetworkMessageType::SendTestEmailResponse, args);
        return SendTestEmailResponse();
    }
    return SendTestEmailResponse(requestId, errorText);
}

ArgList SendTestEmailResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_errorText);
    return args;
}

QString SendTestEmailResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_errorText", m_errorText);
    return builder.toString();
}
}
