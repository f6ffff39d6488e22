// The permission sets: the basic global, public-room and private-room sets, a room's specific
// set and the personal global and room sets, read and written. Main thread only.

#include "RoutedRequestHandlers.h"

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

// Answers the server-wide basic global permissions: the stored record over the default in which
// every permission is Granted.
Response* BasicGlobalPermissionsRequestHandler::handle()
{
    return new BasicGlobalPermissionsResponse(
        m_request.requestId(), korvelServer()->engine()->serverPropertyEngine()->basicGlobalPermissions());
}

// Answers the server-wide basic private room permissions: the stored record over the default in
// which every permission is Granted.
Response* BasicPrivateRoomPermissionsRequestHandler::handle()
{
    return new BasicPrivateRoomPermissionsResponse(
        m_request.requestId(), korvelServer()->engine()->serverPropertyEngine()->basicPrivateRoomPermissions());
}

// Answers the server-wide basic public room permissions: the stored record over the default in
// which every permission is Granted.
Response* BasicPublicRoomPermissionsRequestHandler::handle()
{
    return new BasicPublicRoomPermissionsResponse(
        m_request.requestId(), korvelServer()->engine()->serverPropertyEngine()->basicPublicRoomPermissions());
}

Response* SetBasicGlobalPermissionsRequestHandler::handle()
{
    korvelServer()->engine()->serverPropertyEngine()->setBasicGlobalPermissions(m_request.basicGlobalPermissions());
    return new SetBasicGlobalPermissionsResponse(m_request.requestId());
}

Response* SetBasicPrivateRoomPermissionsRequestHandler::handle()
{
    korvelServer()->engine()->serverPropertyEngine()->setBasicPrivateRoomPermissions(
        m_request.basicPrivateRoomPermissions());
    return new SetBasicPrivateRoomPermissionsResponse(m_request.requestId());
}

Response* SetBasicPublicRoomPermissionsRequestHandler::handle()
{
    korvelServer()->engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
        m_request.basicPublicRoomPermissions());
    return new SetBasicPublicRoomPermissionsResponse(m_request.requestId());
}

// Replaces a room's specific permissions, keeping its name, type and three switches.
Response* SetSpecificRoomPermissionsRequestHandler::handle()
{
    RoomEngine* rooms = korvelServer()->engine()->roomEngine();
    Room room = rooms->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new SetSpecificRoomPermissionsResponse(
            m_request.requestId(), ResponseError::commonError(EngineErrorText::roomNotFound(m_request.roomId())));
    RoomProperties properties = room.properties();
    properties.setSpecificRoomPermissions(m_request.specificRoomPermissions());
    room.setProperties(properties);
    room.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    rooms->updateRoom(room);
    return new SetSpecificRoomPermissionsResponse(m_request.requestId());
}

// Replaces a user's personal global permissions; every other property, the password hash, the
// status and the administrator flag stay.
Response* SetPersonalGlobalPermissionsRequestHandler::handle()
{
    UserEngine* users = korvelServer()->engine()->userEngine();
    User user = users->findUserByUserId(m_request.userId());
    if (user.isNull())
        return new SetPersonalGlobalPermissionsResponse(
            m_request.requestId(), ResponseError::commonError(EngineErrorText::userNotFound(m_request.userId())));
    UserProperties properties = user.properties();
    properties.setPersonalGlobalPermissions(m_request.personalGlobalPermissions());
    user.setProperties(properties);
    user.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    users->updateUser(user);
    return new SetPersonalGlobalPermissionsResponse(m_request.requestId());
}

// Replaces a member's personal room permissions, keeping its flags; a user who is not in the room
// gets no membership.
Response* SetPersonalRoomPermissionsRequestHandler::handle()
{
    UserToRoomRelationEngine* memberships = korvelServer()->engine()->userToRoomRelationEngine();
    UserToRoomRelation membership = memberships->findUserToRoomRelation(m_request.userId(), m_request.roomId());
    if (membership.isNull())
        return new SetPersonalRoomPermissionsResponse(
            m_request.requestId(), ResponseError::commonError(EngineErrorText::userToRoomRelationNotFound(
                                       m_request.userId(), m_request.roomId())));
    UserToRoomRelationProperties properties = membership.properties();
    properties.setPersonalRoomPermissions(m_request.personalRoomPermissions());
    membership.setProperties(properties);
    memberships->updateUserToRoomRelation(membership);
    return new SetPersonalRoomPermissionsResponse(m_request.requestId());
}

} // namespace network_message_processor_impl
