#pragma once

// A client replaces the personal profile fields of a user; answered by
// SetUserProfileFieldsResponse, request id and error only. The profile is required; bytes that are no
// profile read as the default one.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserProperties.h>

namespace client_server_protocol
{
class SetUserProfileFieldsRequest : public Request
{
public:
    SetUserProfileFieldsRequest();
    SetUserProfileFieldsRequest(int requestId, qint64 userId, const UserProperties& userProfileFields);

    qint64 userId() const { return m_userId; }
    const UserProperties& userProfileFields() const { return m_userProfileFields; }

    static SetUserProfileFieldsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    UserProperties m_userProfileFields;
};

#define KORVEL_FIELDS_SetUserProfileFieldsResponse(F)
KORVEL_RESPONSE_CLASS(SetUserProfileFieldsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetUserProfileFieldsRequest)
}
