/*
 * Moves a device's push token between its object form and two positional entries, request id and
 * token. If either entry cannot be read, the list is logged and the default-built request is
 * returned. An empty token that reads as a string is passed on as it is; no check on its content
 * happens here.
 */
#include "SetVoIPDeviceTokenRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SetVoIPDeviceTokenRequest::SetVoIPDeviceTokenRequest()
    : Request(NetworkMessageType::SetVoIPDeviceTokenRequest)
{
}

SetVoIPDeviceTokenRequest::SetVoIPDeviceTokenRequest(int requestId, const QString& voIPDeviceToken)
    : Request(NetworkMessageType::SetVoIPDeviceTokenRequest, requestId)
    , m_voIPDeviceToken(voIPDeviceToken)
{
}

SetVoIPDeviceTokenRequest SetVoIPDeviceTokenRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString voIPDeviceToken;
    if (!args.read(0, &requestId) || !args.read(1, &voIPDeviceToken)) {
        logWrongArgs(NetworkMessageType::SetVoIPDeviceTokenRequest, args);
        return SetVoIPDeviceTokenRequest();
    }
    return SetVoIPDeviceTokenRequest(requestId, voIPDeviceToken);
}

ArgList SetVoIPDeviceTokenRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_voIPDeviceToken);
    return args;
}

QString SetVoIPDeviceTokenRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    // Shows the number of characters and keeps the token itself out of the debug text.
    builder.add("m_voIPDeviceToken.size()", m_voIPDeviceToken.size());
    return builder.toString();
}
}
