// Memberships: the three flags a member sets for himself (archived, pinned, notifications
// muted), the moderator flag set for another member, and adding and removing members of public
// rooms. Rights were decided before; these check only that the membership they change exists. A
// flag set to the value it has is still written (and announced). Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/SessionRequestHandlerUtil.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <functional>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

namespace
{
// Finds the membership, changes one flag of its properties and writes it; the error when there is
// no such membership, else none.
ResponseError setMembershipFlag(KorvelServer* server, qint64 userId, qint64 roomId,
                                const std::function<void(UserToRoomRelationProperties&)>& change)
{
    UserToRoomRelationEngine* relations = server->engine()->userToRoomRelationEngine();
    const UserToRoomRelation relation = relations->findUserToRoomRelation(userId, roomId);
    if (relation.isNull())
        return commonError(EngineErrorText::userToRoomRelationNotFound(userId, roomId));
    UserToRoomRelationProperties properties = relation.properties();
    change(properties);
    relations->updateUserToRoomRelation(UserToRoomRelation(userId, roomId, properties));
    return ResponseError();
}
}

Response* SetRoomArchivedRequestHandler::handle()
{
    const bool on = m_request.isRoomArchived();
    return new SetRoomArchivedResponse(
        m_request.requestId(), setMembershipFlag(korvelServer(), userId(), m_request.roomId(),
                                                 [on](UserToRoomRelationProperties& p) { p.setIsArchived(on); }));
}

Response* SetPublicRoomModeratorRequestHandler::handle()
{
    const bool on = m_request.isModerator();
    return new SetPublicRoomModeratorResponse(
        m_request.requestId(), setMembershipFlag(korvelServer(), m_request.targetUserId(), m_request.roomId(),
                                                 [on](UserToRoomRelationProperties& p) { p.setIsModerator(on); }));
}

Response* SetRoomPinnedRequestHandler::handle()
{
    const bool on = m_request.isRoomPinned();
    return new SetRoomPinnedResponse(
        m_request.requestId(), setMembershipFlag(korvelServer(), userId(), m_request.roomId(),
                                                 [on](UserToRoomRelationProperties& p) { p.setIsPinned(on); }));
}

Response* AddUserToPublicRoomRequestHandler::handle()
{
    korvelServer()->engine()->userToRoomRelationEngine()->createUserToRoomRelation(
        UserToRoomRelation(m_request.userId(), m_request.roomId(), UserToRoomRelationProperties()));
    return new AddUserToPublicRoomResponse(m_request.requestId());
}

Response* RemoveUserFromPublicRoomRequestHandler::handle()
{
    UserToRoomRelationEngine* relations = korvelServer()->engine()->userToRoomRelationEngine();
    if (relations->findUserToRoomRelation(m_request.userId(), m_request.roomId()).isNull())
        return new RemoveUserFromPublicRoomResponse(m_request.requestId(),
                                                    commonError(QStringLiteral("User already removed from room")));
    relations->deleteUserToRoomRelation(m_request.userId(), m_request.roomId());
    return new RemoveUserFromPublicRoomResponse(m_request.requestId());
}

Response* SetRoomNotificationsMutedRequestHandler::handle()
{
    const bool on = m_request.isRoomNotificationsMuted();
    return new SetRoomNotificationsMutedResponse(
        m_request.requestId(), setMembershipFlag(korvelServer(), userId(), m_request.roomId(),
                                                 [on](UserToRoomRelationProperties& p) { p.setIsNotificationsMuted(on); }));
}

} // namespace network_message_processor_impl
