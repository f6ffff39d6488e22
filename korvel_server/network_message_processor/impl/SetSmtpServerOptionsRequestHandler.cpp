/*
 * Builds one complete set of mail options from the request, fills in the stored password where
 * none was sent, and hands it to the server property engine.
 */
#include "SetSmtpServerOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SetSmtpServerOptionsRequest.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetSmtpServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = korvelServer()->engine()->serverPropertyEngine();
    const SmtpServerOptions& sent = m_request.smtpServerOptions();
    // Read the stored options before they are overwritten below. With "abc" stored, an empty
    // password keeps "abc" and "xyz" replaces it, so this request cannot clear a password.
    const QString password = sent.password().isEmpty() ? properties->smtpServerOptions().password() : sent.password();
    // Only the password falls back to the stored value; an empty host or user name is passed on as
    // sent.
    properties->setSmtpServerOptions(SmtpServerOptions(sent.smtpServerHost(), sent.smtpServerPort(), sent.userName(), password,
                                                       sent.senderEmail(), sent.senderDisplayName(), sent.useSmtpsProtocol(),
                                                       sent.isUnencryptedSmtpConnectionAllowed()));
    return new client_server_protocol::SetSmtpServerOptionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetSmtpServerOptionsRequest)

} // namespace network_message_processor_impl
