#pragma once

// An administrator's client replaces the TLS certificate and key of the client listener; answered
// by SetServerSslOptionsResponse, whose error says why the server refused the record.
// The record carries the client's new private key and pass phrase. Get responses send both blank,
// so request processing keeps the stored key (and its pass phrase) when the request's key is empty,
// and judges "certificate on without a key" against the key it then holds. The flag says whether
// the record's pass phrase replaces the stored one.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/ServerSslOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetServerSslOptionsRequest(F) \
    F(ServerSslOptions, serverSslOptions, {}, Record) \
    F(bool, changePrivateKeyPassword, false, Plain)
KORVEL_REQUEST_CLASS(SetServerSslOptionsRequest)

#define KORVEL_FIELDS_SetServerSslOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetServerSslOptionsResponse)
}
