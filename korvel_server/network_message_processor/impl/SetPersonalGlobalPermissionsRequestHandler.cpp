/*
 * Finds a user, replaces one entry in its properties and writes the user back through the user
 * engine, or answers with an error if the user is not found.
 */
#include "SetPersonalGlobalPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetPersonalGlobalPermissionsRequestHandler::handle()
{
    UserEngine* users = korvelServer()->engine()->userEngine();
    // This id is the user to be changed, taken from the request, not the requester.
    User user = users->findUserByUserId(m_request.userId());
    if (user.isNull())
        return new SetPersonalGlobalPermissionsResponse(
            m_request.requestId(), ResponseError::commonError(EngineErrorText::userNotFound(m_request.userId())));
    // Starting from the current properties keeps the other ones; a fresh object would wipe them.
    UserProperties properties = user.properties();
    properties.setPersonalGlobalPermissions(m_request.personalGlobalPermissions());
    user.setProperties(properties);
    user.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    // Until this call the changes exist only in the local user object.
    users->updateUser(user);
    return new SetPersonalGlobalPermissionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetPersonalGlobalPermissionsRequest)

} // namespace network_message_processor_impl
