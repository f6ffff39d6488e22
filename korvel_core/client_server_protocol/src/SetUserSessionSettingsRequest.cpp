/*
 * Moves the session settings between their object form and two positional entries: request id and
 * the settings as a nested byte array. Parsing goes through a sequential reader, so the order of
 * the read calls is the wire order and must match the order of the appends in toArgs.
 */
#include "SetUserSessionSettingsRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SetUserSessionSettingsRequest::SetUserSessionSettingsRequest()
    : Request(NetworkMessageType::SetUserSessionSettingsRequest)
{
}

SetUserSessionSettingsRequest::SetUserSessionSettingsRequest(int requestId,
                                                             const UserSessionSettings& userSessionSettings)
    : Request(NetworkMessageType::SetUserSessionSettingsRequest, requestId)
    , m_userSessionSettings(userSessionSettings)
{
}

SetUserSessionSettingsRequest SetUserSessionSettingsRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray settingsBytes = reader.readByteArray();
    // One check after both reads covers them together, so neither value may be used before it. On
    // an error the values already read are dropped and the default-built request is returned.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::SetUserSessionSettingsRequest, args);
        return SetUserSessionSettingsRequest();
    }
    // The settings bytes are decoded after the error check, so their content does not reach the
    // wrong-arguments log.
    return SetUserSessionSettingsRequest(requestId, UserSessionSettings::fromByteArray(settingsBytes));
}

ArgList SetUserSessionSettingsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userSessionSettings.toByteArray());
    return args;
}

QString SetUserSessionSettingsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_userSessionSettings.toString()", m_userSessionSettings.toString());
    return builder.toString();
}
}
