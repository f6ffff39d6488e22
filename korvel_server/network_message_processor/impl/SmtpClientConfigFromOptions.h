#pragma once

// The one way the server turns its stored mail options into an SMTP client configuration, so the
// test mail and the verification codes go out exactly as the administrator set them: SMTPS from
// the first byte when asked for, otherwise STARTTLS unless plain connections are allowed.

#include <email_kit/SmtpClientConfig.h>

class SmtpServerOptions;

namespace network_message_processor_impl
{

SmtpClientConfig smtpClientConfigFromOptions(const SmtpServerOptions& options);

} // namespace network_message_processor_impl
