#pragma once

// An administrator's client replaces the directory (LDAP) binding of the server; answered by
// SetDirectoryServerOptionsResponse, whose error says why the server refused the record.
// The record carries the client's new administrator password; the flag says whether it replaces the
// stored one (get responses send it blank).

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/DirectoryServerOptions.h>

namespace client_server_protocol
{
class SetDirectoryServerOptionsRequest
    : public SetOptionsRequest<SetDirectoryServerOptionsRequest, NetworkMessageType::SetDirectoryServerOptionsRequest,
                               DirectoryServerOptions, "m_directoryServerOptions.toString()", "m_changeAdminPassword">
{
public:
    using SetOptionsRequest::SetOptionsRequest;

    const DirectoryServerOptions& directoryServerOptions() const { return record(); }
    bool changeAdminPassword() const { return changeFlag(); }
};

#define KORVEL_FIELDS_SetDirectoryServerOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetDirectoryServerOptionsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetDirectoryServerOptionsRequest)
}
