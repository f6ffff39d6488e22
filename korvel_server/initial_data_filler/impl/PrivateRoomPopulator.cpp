/*
 * Draws all the pairs up front in prepare() and then makes one room for each call of
 * createNextItem(), using the list of pairs up until it is empty. Since the pairs are distinct, no
 * two calls ask for a room between the same two users.
 */
#include "PrivateRoomPopulator.h"

#include <initial_data_filler/impl/RandomDraw.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/UserSet.h>

#include <QDebug>

namespace initial_data_filler_impl
{
QString PrivateRoomPopulator::openingLine() const
{
    return QStringLiteral("### Creating private rooms...");
}

void PrivateRoomPopulator::prepare()
{
    QList<qint64> userIds;
    const UserSet users = engine()->userEngine()->selectAllUsers();
    for (const User& user : users.list())
        userIds.append(user.userId());
    m_userIdPairs = randomUserIdPairs(userIds, m_context->config().numberOfPrivateRoomsPerUser());
    qDebug().noquote() << QStringLiteral("Found %1 users; %2 pairs drawn").arg(userIds.size()).arg(m_userIdPairs.size());
    // Set here and not in a constructor, because the total is known only after the draw: 10 users
    // with 3 rooms each give 15 pairs, but 4 users with 9 each give only the 6 that exist.
    m_progress = PopulatorProgress(QStringLiteral("private rooms"), qint32(m_userIdPairs.size()));
}

TestDataPopulator::Item PrivateRoomPopulator::createNextItem()
{
    if (m_userIdPairs.isEmpty())
        return Item::Finished;
    const QPair<qint64, qint64> pair = m_userIdPairs.takeLast();
    engine()->roomEngine()->createPrivateRoom(pair.first, pair.second);
    return Item::Made;
}
}

#include "moc_PrivateRoomPopulator.cpp"
