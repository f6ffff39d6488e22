#pragma once

// The server's stored SmtpServerOptions, the answer to SmtpServerOptionsRequest.
// The SMTP password is blanked when the response is built: it never reaches a client.

#include <client_server_protocol/src/ServerOptionMessageShapes.h>

#include <persistent_data_entities/SmtpServerOptions.h>

namespace client_server_protocol
{
class SmtpServerOptionsResponse
    : public OptionsResponse<SmtpServerOptionsResponse, NetworkMessageType::SmtpServerOptionsResponse,
                             SmtpServerOptions, "m_smtpServerOptions.toString()">
{
public:
    using OptionsResponse::OptionsResponse;

    const SmtpServerOptions& smtpServerOptions() const { return record(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(SmtpServerOptionsResponse)
}
