#pragma once

// A client stores the personal global permissions of one user; answered by
// SetPersonalGlobalPermissionsResponse, request id and error only. The set also reads in its older
// two-Bool form.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/GlobalPermissions.h>

namespace client_server_protocol
{
class SetPersonalGlobalPermissionsRequest : public Request
{
public:
    SetPersonalGlobalPermissionsRequest();
    SetPersonalGlobalPermissionsRequest(int requestId, qint64 userId, const GlobalPermissions& personalGlobalPermissions);

    qint64 userId() const { return m_userId; }
    const GlobalPermissions& personalGlobalPermissions() const { return m_personalGlobalPermissions; }

    static SetPersonalGlobalPermissionsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    GlobalPermissions m_personalGlobalPermissions;
};

class SetPersonalGlobalPermissionsResponse : public ErrorOnlyResponse<SetPersonalGlobalPermissionsResponse, NetworkMessageType::SetPersonalGlobalPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetPersonalGlobalPermissionsRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetPersonalGlobalPermissionsResponse)
}
