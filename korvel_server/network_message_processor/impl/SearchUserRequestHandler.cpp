/*
 * Searches all users for the requested phrase and strips the local result of what the requester
 * may not see before it goes into the response.
 */
#include "SearchUserRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SearchUserResponse.h>
#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h>
#include <persistent_data_entities/UserSet.h>

namespace network_message_processor_impl
{

namespace
{
constexpr int MaxFoundUsers = 5;
}

client_server_protocol::Response* SearchUserRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    UserSet found = engine->userEngine()->selectAllUsers().search(m_request.searchPhrase(), MaxFoundUsers);
    found.removePasswordHashes();
    // Without the right, the requester's own entry is still spared: if user 4 finds users 4 and 9,
    // only user 9 loses the personal details.
    if (!CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::decide(userId(), engine).isGranted)
        found.clearPersonalDetailsExcept({userId()});
    return new client_server_protocol::SearchUserResponse(m_request.requestId(), found.list());
}

KORVEL_REQUEST_HANDLER(SearchUserRequest)

} // namespace network_message_processor_impl
