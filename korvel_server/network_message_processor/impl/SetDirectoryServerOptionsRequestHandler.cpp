/*
 * Builds a complete new set of directory options and stores it over the old one, filling in the
 * stored administrator password where the request does not change it.
 */
#include "SetDirectoryServerOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SetDirectoryServerOptionsRequest.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetDirectoryServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = korvelServer()->engine()->serverPropertyEngine();
    const DirectoryServerOptions& sent = m_request.directoryServerOptions();
    // Without the change flag a sent password is ignored, even a non-empty one; with the flag an
    // empty password replaces the stored one.
    const QString password =
        m_request.changeAdminPassword() ? sent.adminPassword() : properties->directoryServerOptions().adminPassword();
    // Apart from the password, each field comes from the request, so the sender has to fill in
    // unchanged fields too.
    properties->setDirectoryServerOptions(DirectoryServerOptions(
        sent.isDirectoryServerEnabled(), sent.hostPort(), sent.isSslEnabled(), sent.adminDn(), password,
        sent.baseDnForUserAuth(), sent.attrNameForUserAuth(), sent.isUserSyncEnabled(), sent.userSyncIntervalInMillis(),
        sent.fieldMapping()));
    return new client_server_protocol::SetDirectoryServerOptionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetDirectoryServerOptionsRequest)

} // namespace network_message_processor_impl
