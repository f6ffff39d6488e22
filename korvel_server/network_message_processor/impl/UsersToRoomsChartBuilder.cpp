/*
 * Gathers the chart in three steps: the user's rooms, the users he may see, and the memberships of
 * those rooms. Users and rooms go in only as ids with last-modified times, the relations as a
 * list. The room set read first bounds the rest: it yields both the candidate users of a
 * non-administrator and the relations.
 */
#include "UsersToRoomsChartBuilder.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QDebug>

namespace network_message_processor_impl
{

UsersToRoomsChart UsersToRoomsChartBuilder::build() const
{
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(m_userId);
    const RoomSet rooms = m_engine->roomEngine()->selectRoomsByRoomIds(roomIds);

    UserEngine* userEngine = m_engine->userEngine();
    const User user = userEngine->findUserByUserId(m_userId);
    UserSet users;
    if (!user.isNull() && user.isAdmin()) {
        users = userEngine->selectAllUsers();
    } else {
        // Example: with members 1 and 2 in one room, 2 and 3 in the next, and messages by 4 there,
        // the list is 1, 2, 2, 3, 4 and the set 1, 2, 3, 4. Authors are added because they need
        // not be among the members.
        QList<qint64> userIds;
        for (const Room& room : rooms.list()) {
            userIds << m_engine->userToRoomRelationEngine()->userIdsByRoomId(room.roomId()).values();
            userIds << m_engine->textMessageEngine()->selectUserIdsWhoCreatedTextMessagesInRoom(room.roomId()).values();
        }
        // FlatSet sorts and drops the repeated ids.
        users = userEngine->selectUsersByUserIds(FlatSet<qint64>(userIds));
    }
    // Done after both branches: a user without rooms has gathered no ids and would otherwise be
    // missing, and one already in the set is replaced, not listed twice.
    if (user.isNull())
        qCritical().noquote() << EngineErrorText::userNotFound(m_userId);
    else
        users.insertOrReplace(user);

    UsersToRoomsChart::LastModifiedById userIdToLastModified;
    for (const User& each : users.list())
        userIdToLastModified.insert(each.userId(), each.lastModifiedUtcMillis());
    UsersToRoomsChart::LastModifiedById roomIdToLastModified;
    for (const Room& room : rooms.list())
        roomIdToLastModified.insert(room.roomId(), room.lastModifiedUtcMillis());
    const UserToRoomRelationSet relations =
        m_engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomIds(rooms.roomIds());
    return UsersToRoomsChart(m_userId, userIdToLastModified, roomIdToLastModified, relations.list());
}

} // namespace network_message_processor_impl
