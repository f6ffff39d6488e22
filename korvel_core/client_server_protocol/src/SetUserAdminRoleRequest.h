#pragma once

// An administrator grants or takes away the administrator role; answered by
// SetUserAdminRoleResponse, request id and error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetUserAdminRoleRequest : public Request
{
public:
    SetUserAdminRoleRequest();
    SetUserAdminRoleRequest(int requestId, qint64 userId, bool isAdmin);

    qint64 userId() const { return m_userId; }
    bool isAdmin() const { return m_isAdmin; }

    static SetUserAdminRoleRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    bool m_isAdmin = false;
};

class SetUserAdminRoleResponse : public ErrorOnlyResponse<SetUserAdminRoleResponse, NetworkMessageType::SetUserAdminRoleResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetUserAdminRoleRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetUserAdminRoleResponse)
}
