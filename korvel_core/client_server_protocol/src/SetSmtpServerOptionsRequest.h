#pragma once

// An administrator's client replaces the outgoing mail server that the server sends verification
// and test mails through; answered by SetSmtpServerOptionsResponse, whose error says why the server
// refused the record.
// The record carries the client's new SMTP password, since only the client knows it. Get responses
// send it blank, so request processing keeps the stored password when the request's is empty.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/SmtpServerOptions.h>

namespace client_server_protocol
{
class SetSmtpServerOptionsRequest
    : public SetOptionsRequest<SetSmtpServerOptionsRequest, NetworkMessageType::SetSmtpServerOptionsRequest,
                               SmtpServerOptions, "m_smtpServerOptions.toString()">
{
public:
    using SetOptionsRequest::SetOptionsRequest;

    const SmtpServerOptions& smtpServerOptions() const { return record(); }
};

#define KORVEL_FIELDS_SetSmtpServerOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetSmtpServerOptionsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetSmtpServerOptionsRequest)
}
