/*
 * Maps the stored mail options to a client configuration, field by field.
 */
#include "SmtpClientConfigFromOptions.h"

#include <persistent_data_entities/SmtpServerOptions.h>

namespace network_message_processor_impl
{

SmtpClientConfig smtpClientConfigFromOptions(const SmtpServerOptions& options)
{
    // The mode depends on useSmtpsProtocol alone; the permission for unencrypted connections is
    // passed on in both modes.
    return SmtpClientConfig(options.useSmtpsProtocol() ? SmtpConnectionMode::Smtps : SmtpConnectionMode::Smtp,
                            options.smtpServerHost(), options.smtpServerPort(), options.userName(), options.password(),
                            options.isUnencryptedSmtpConnectionAllowed());
}

} // namespace network_message_processor_impl
