#pragma once

// An administrator activates, suspends or starts the deletion of a user account; answered by
// SetUserStatusResponse, request id and error only. A status number outside the table reads as
// "Suspended" and marks the request (OutOfTableEnumeration.h), so that request processing refuses
// it instead of suspending the user.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>

#include <persistent_data_entities/UserStatus.h>

namespace client_server_protocol
{
class SetUserStatusRequest : public Request, public OutOfTableEnumerationMark
{
public:
    // User id 0, "Active".
    SetUserStatusRequest();
    SetUserStatusRequest(int requestId, qint64 userId, const UserStatus& userStatus);

    qint64 userId() const { return m_userId; }
    const UserStatus& userStatus() const { return m_userStatus; }

    static SetUserStatusRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    UserStatus m_userStatus = UserStatus::Active;
};

#define KORVEL_FIELDS_SetUserStatusResponse(F)
KORVEL_RESPONSE_CLASS(SetUserStatusResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetUserStatusRequest)
}
