#pragma once

// The answer to a BasicGlobalPermissionsRequest: the server-wide basic global permissions. No error
// on the wire. The set also reads in its older two-Bool form; bytes of neither form make it null.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/GlobalPermissions.h>

namespace client_server_protocol
{
class BasicGlobalPermissionsResponse : public Response
{
public:
    // All Inherited.
    BasicGlobalPermissionsResponse();
    BasicGlobalPermissionsResponse(int requestId, const GlobalPermissions& basicGlobalPermissions);
    // All Inherited; the error stays in memory, it is never written.
    BasicGlobalPermissionsResponse(int requestId, const ResponseError& error);

    const GlobalPermissions& basicGlobalPermissions() const { return m_basicGlobalPermissions; }

    static BasicGlobalPermissionsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    GlobalPermissions m_basicGlobalPermissions;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicGlobalPermissionsResponse)
}
