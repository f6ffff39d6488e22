#pragma once

// A client stores the server-wide basic global permissions; answered by
// SetBasicGlobalPermissionsResponse, request id and error only. The set also reads in its older
// two-Bool form; bytes of neither form make the request null.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/GlobalPermissions.h>

namespace client_server_protocol
{
class SetBasicGlobalPermissionsRequest : public Request
{
public:
    SetBasicGlobalPermissionsRequest();
    SetBasicGlobalPermissionsRequest(int requestId, const GlobalPermissions& basicGlobalPermissions);

    const GlobalPermissions& basicGlobalPermissions() const { return m_basicGlobalPermissions; }

    static SetBasicGlobalPermissionsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    GlobalPermissions m_basicGlobalPermissions;
};

class SetBasicGlobalPermissionsResponse : public ErrorOnlyResponse<SetBasicGlobalPermissionsResponse, NetworkMessageType::SetBasicGlobalPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetBasicGlobalPermissionsRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetBasicGlobalPermissionsResponse)
}
