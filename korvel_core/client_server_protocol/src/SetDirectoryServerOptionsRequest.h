#pragma once

// An administrator's client replaces the directory (LDAP) binding of the server; answered by
// SetDirectoryServerOptionsResponse, whose error says why the server refused the record.
// The record carries the client's new administrator password; the flag says whether it replaces the
// stored one (get responses send it blank). Record bytes that form none give the null record.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/DirectoryServerOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetDirectoryServerOptionsRequest(F)         \
    F(DirectoryServerOptions, directoryServerOptions, {}, Record) \
    F(bool, changeAdminPassword, false, Plain)
KORVEL_REQUEST_CLASS(SetDirectoryServerOptionsRequest)

#define KORVEL_FIELDS_SetDirectoryServerOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetDirectoryServerOptionsResponse)
}
