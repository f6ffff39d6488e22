/*
 * Prepares a list with one name for each room to make, then spends one name per createNextItem()
 * call until the list is empty. Each room gets its own random members and flags, and is handed to
 * the room engine together with its memberships. The member limits are put in order once in
 * prepare(), which must run before any room is made.
 */
#include "PublicRoomPopulator.h"

#include <initial_data_filler/impl/RandomDraw.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_core/misc/RecursiveFileIterator.h>
#include <qtaux_core/prime/RandomUtil.h>
#include <qtaux_core/prime/StringUtil.h>

#include <QDateTime>
#include <QDebug>

namespace initial_data_filler_impl
{
PublicRoomPopulator::PublicRoomPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context)
{
    m_progress = PopulatorProgress(QStringLiteral("public rooms"), context->config().totalNumberOfPublicRooms());
}

QString PublicRoomPopulator::openingLine() const
{
    return QStringLiteral("### Creating public rooms...");
}

void PublicRoomPopulator::prepare()
{
    const TestDataFillerConfig& config = m_context->config();
    m_minUsers = config.minUsersInPublicRoom();
    m_maxUsers = config.maxUsersInPublicRoom();
    if (m_maxUsers < m_minUsers) {
        qWarning().noquote() << QStringLiteral("max_users_in_public_room %1 is below min_users_in_public_room %2; "
                                               "the two are swapped")
                                    .arg(m_maxUsers)
                                    .arg(m_minUsers);
        std::swap(m_minUsers, m_maxUsers);
    }
    m_roomNames = loadPublicRoomNames();
}

QStringList PublicRoomPopulator::readLines(const QString& path)
{
    QByteArray bytes;
    // A file that cannot be read adds no names, and the other files still count.
    if (!FileUtil::readAll(path, &bytes))
        return {};
    QStringList lines = StringUtil::splitLines(QString::fromUtf8(bytes));
    // A null QString equals an empty one, so this drops every empty line; a line of blanks stays
    // and becomes a room name.
    lines.removeAll(QString());
    return lines;
}

QStringList PublicRoomPopulator::loadPublicRoomNames() const
{
    const qint32 total = m_context->config().totalNumberOfPublicRooms();
    QStringList names;
    RecursiveFileIterator files(m_context->config().publicRoomNamesDirs());
    // The iterator signals its end with a QFileInfo whose path is empty.
    for (QFileInfo info = files.next(); !info.filePath().isEmpty(); info = files.next()) {
        if (info.isFile() && info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            names += readLines(info.absoluteFilePath());
    }
    qDebug().noquote() << QStringLiteral("Found %1 public room names").arg(names.size());
    if (total <= 0)
        return {};
    if (names.isEmpty()) {
        qWarning().noquote() << QStringLiteral("No public room names found; no public room is made");
        return {};
    }
    // This first shuffle decides which names survive the cut to the total when there are more
    // names than rooms.
    names = shuffled(names);
    // The list doubles until it is long enough: 3 names for 10 rooms grow to 6, then 12, and the
    // cut leaves each name 3 or 4 times. An empty list would loop here forever, hence the return
    // above.
    while (names.size() < total)
        names += names;
    // Shuffled again, because the doubled list repeats the same sequence and the rooms would
    // otherwise get their names in that cycle.
    return shuffled(names.mid(0, total));
}

TestDataPopulator::Item PublicRoomPopulator::createNextItem()
{
    if (m_roomNames.isEmpty())
        return Item::Finished;
    createPublicRoom(m_roomNames.takeFirst());
    return Item::Made;
}

UserSet PublicRoomPopulator::randomUsers() const
{
    const QList<User> users = engine()->userEngine()->selectAllUsers().list();
    // Configured limits may be negative, so the count is held at 0 or more; a count above the
    // number of users simply takes them all.
    const qint64 memberCount = qMax<qint64>(randomInRange32(m_minUsers, m_maxUsers), 0);
    UserSet members;
    for (const User& user : randomDistinct(users, qsizetype(memberCount)))
        members.insertOrReplace(user);
    return members;
}

void PublicRoomPopulator::createPublicRoom(const QString& roomName)
{
    RoomEngine* roomEngine = engine()->roomEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The id is drawn before the room is created, since the memberships below must carry it and go
    // to the engine in the same call. The one time value read above serves both time fields, so
    // they are equal in a new room.
    const Room room(roomEngine->nextRoomId(), RoomType::Public, roomName, RoomProperties(), now, now);
    QList<UserToRoomRelation> memberships;
    // Held in a named variable so that the set outlives the loop over its list.
    const UserSet members = randomUsers();
    for (const User& user : members.list()) {
        UserToRoomRelationProperties properties;
        // Four separate draws, so a member can have any mix of the flags and a small room may have
        // no moderator at all.
        properties.setIsModerator(RandomUtil::randomChance(0.2));
        properties.setIsNotificationsMuted(RandomUtil::randomChance(0.2));
        properties.setIsPinned(RandomUtil::randomChance(0.2));
        properties.setIsArchived(RandomUtil::randomChance(0.2));
        memberships.append(UserToRoomRelation(user.userId(), room.roomId(), properties));
    }
    roomEngine->createRoom(room, memberships);
}
}

#include "moc_PublicRoomPopulator.cpp"
