#pragma once

// The echo switches of the requesting user session. Settings bytes that do not read give null
// settings (after the settings' own log line) and leave the request valid.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/UserSessionSettings.h>

namespace client_server_protocol
{
class SetUserSessionSettingsRequest : public Request
{
public:
    SetUserSessionSettingsRequest();
    SetUserSessionSettingsRequest(int requestId, const UserSessionSettings& userSessionSettings);

    const UserSessionSettings& userSessionSettings() const { return m_userSessionSettings; }

    static SetUserSessionSettingsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserSessionSettings m_userSessionSettings;
};

#define KORVEL_FIELDS_SetUserSessionSettingsResponse(F)
KORVEL_RESPONSE_CLASS(SetUserSessionSettingsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetUserSessionSettingsRequest)
}
