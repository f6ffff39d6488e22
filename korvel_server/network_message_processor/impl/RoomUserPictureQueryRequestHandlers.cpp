// The read-only questions with which a client fills and refreshes its picture of rooms and
// users: rooms by id with their memberships (only the requester's own rooms), users by id
// (never a password hash; other users' personal details only with that right), one user's
// picture as a conditional fetch, the picture checksums, thumbnails of many users, and the
// intercom summaries of the users the requester shares rooms with. None changes anything or
// fails on data. Main thread only.

#include "RoutedRequestHandlers.h"

#include <korvel_server_core/sessions/IntercomSummaryManager.h>
#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* RoomsByRoomIdsRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const FlatSet<qint64> ownRoomIds = engine->userToRoomRelationEngine()->roomIdsByUserId(userId());
    const RoomSet rooms = engine->roomEngine()->selectRoomsByRoomIds(m_request.ids()).roomsByRoomIds(ownRoomIds);
    QList<UserToRoomRelation> relations;
    for (const Room& room : rooms.list())
        relations << engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(room.roomId()).list();
    return new RoomsByRoomIdsResponse(m_request.requestId(), rooms, UserToRoomRelationSet(relations));
}

Response* UsersByUserIdsRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    UserSet users = engine->userEngine()->selectUsersByUserIds(m_request.ids());
    users.removePasswordHashes();
    bool maySee = false;
    {
        const CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher watcher(userId(), engine, nullptr);
        maySee = watcher.permission().isGranted;
    }
    if (!maySee)
        users.clearPersonalDetailsExcept({userId()});
    return new UsersByUserIdsResponse(m_request.requestId(), users);
}

Response* UserPictureRequestHandler::handle()
{
    UserPictureEngine* pictures = korvelServer()->engine()->userPictureEngine();
    const qint64 stored = pictures->userPictureLastModifiedUtcMillisByUserId(m_request.userId());
    if (stored == -1)
        return new UserPictureResponse(m_request.requestId(), UserPictureResponse::Status::StatusNotFound,
                                       m_request.userId(), UserPicture());
    if (stored == m_request.userPictureLastModifiedUtcMillis())
        return new UserPictureResponse(m_request.requestId(), UserPictureResponse::Status::StatusNotModified,
                                       m_request.userId(), UserPicture());
    return new UserPictureResponse(m_request.requestId(), UserPictureResponse::Status::CreatedOrUpdated,
                                   m_request.userId(), pictures->findUserPictureByUserId(m_request.userId()));
}

Response* UserPicturesChecksumRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    UserPictureEngine* pictures = engine->userPictureEngine();
    const QByteArray all = pictures->usersPicturesChecksumByUsersIds(engine->userEngine()->selectAllUsers().userIds());
    const QByteArray mutual = pictures->usersPicturesChecksumByUsersIds(
        engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId()));
    return new UserPicturesChecksumResponse(m_request.requestId(), mutual, all);
}

Response* UserThumbnailsRequestHandler::handle()
{
    UserPictureEngine* pictures = korvelServer()->engine()->userPictureEngine();
    QMap<qint64, QByteArray> thumbnails;
    for (qint64 id : m_request.userIds())
        thumbnails.insert(id, pictures->userThumbnail(id));
    return new UserThumbnailsResponse(m_request.requestId(), thumbnails);
}

Response* UserIntercomSummariesRequestHandler::handle()
{
    IntercomSummaryManager* summaries = korvelServer()->intercomSummaryManager();
    QList<UserIntercomSummary> list;
    for (qint64 id : korvelServer()->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId()))
        list << summaries->userIntercomSummary(id);
    return new UserIntercomSummariesResponse(m_request.requestId(), list);
}

namespace
{
constexpr int MaxFoundUsers = 5;
}

// At most five users whose names hold the phrase, best match first, without password hashes and,
// unless the requester may see them, without other users' personal details.
client_server_protocol::Response* SearchUserRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    UserSet found = engine->userEngine()->selectAllUsers().search(m_request.searchPhrase(), MaxFoundUsers);
    found.removePasswordHashes();
    if (!CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::decide(userId(), engine).isGranted)
        found.clearPersonalDetailsExcept({userId()});
    return new client_server_protocol::SearchUserResponse(m_request.requestId(), found.list());
}

} // namespace network_message_processor_impl
