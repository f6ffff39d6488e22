/*
 * Decides at start-up what an empty database receives, and writes the default accounts when asked
 * to. fillInitialData returns early when users exist, otherwise starts the test data filler or
 * answers DefaultAccounts, which leaves the caller to prepare the forms and then call
 * createDefaultAccounts. That second function checks for users again, then writes in order of
 * dependence: accounts with pictures, private rooms, the public room with its members, and last
 * the messages, which need the room ids.
 */
#include "InitialDataFiller.h"

#include <initial_data_filler/DefaultAccountForms.h>
#include <initial_data_filler/WelcomeTexts.h>
#include <initial_data_filler/impl/InitialTestDataFiller.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>

#include <attachment_file_storage/AttachmentFileStorage.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>

#include <korvel_server_core/KorvelServer.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageType.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPictureProperties.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <qtaux_core/misc/FileUtil.h>

#include <QDateTime>
#include <QDebug>

namespace
{
struct AccountPictures
{
    QByteArray admin;
    QByteArray bob;
    QByteArray alice;
};

// Reads the pictures from the program's Qt resources on the first call and keeps them for the life
// of the process. A start that creates no default accounts never loads them.
const AccountPictures& accountPictures()
{
    static const AccountPictures pictures = [] {
        AccountPictures read;
        FileUtil::readAll(QStringLiteral(":/initial_data_filler/admin-user-picture.png"), &read.admin);
        FileUtil::readAll(QStringLiteral(":/initial_data_filler/bob-user-picture.png"), &read.bob);
        FileUtil::readAll(QStringLiteral(":/initial_data_filler/alice-user-picture.png"), &read.alice);
        return read;
    }();
    return pictures;
}

// Stores one active user and then its picture. The storedForm argument is the already made
// password form, not the password, and utcMillis fills both time fields of the user.
void createAccount(Engine* engine, const QString& userName, const QString& nickname, bool isAdmin,
                   const QString& storedForm, qint64 utcMillis, const QByteArray& picture)
{
    UserEngine* userEngine = engine->userEngine();
    UserProperties properties;
    properties.setNickname(nickname);
    // The id is taken before the user is built because the picture is stored under the same id
    // afterwards.
    const qint64 userId = userEngine->nextUserId();
    userEngine->createUser(User(userId, userName, storedForm, UserStatus::Active,
                                isAdmin, properties, utcMillis, utcMillis));
    engine->userPictureEngine()->setUserPicture(userId, picture, UserPictureProperties());
}

// Builds the relation only; nothing is stored until it is passed to createRoom.
UserToRoomRelation pinnedMembership(qint64 userId, qint64 roomId)
{
    UserToRoomRelationProperties properties;
    properties.setIsPinned(true);
    return UserToRoomRelation(userId, roomId, properties);
}

void post(Engine* engine, qint64 userId, qint64 roomId, const QString& html)
{
    engine->textMessageEngine()->createTextMessage(userId, roomId, 0, TextMessageType::Regular,
                                                   TextMarkupType::TextHtml, html, TextMessageProperties());
}

// This test is the sole guard against seeding twice, so both entry points rely on it.
bool hasUsers(Engine* engine)
{
    return engine->userEngine()->selectAllUsers().size() > 0;
}
}

InitialDataStep fillInitialData(const QString& testDataFillerConfig, KorvelServer* server)
{
    // Called for its effect, the result being unused. It stands before the early returns so that
    // the store is made whatever step is returned.
    AttachmentFileStorage::instance(server);
    // Tested before the configuration, so a server that already has users starts normally even if
    // the named configuration is unusable.
    if (hasUsers(server->engine()))
        return InitialDataStep::Done;
    if (testDataFillerConfig.isEmpty())
        return InitialDataStep::DefaultAccounts;
    // Deleted here only when invalid. A valid context goes to the filler, and both must outlive
    // this call because the filling continues in the event loop.
    auto* context = new initial_data_filler_impl::TestDataFillerContext(testDataFillerConfig, server);
    if (!context->isValid()) {
        delete context;
        return InitialDataStep::Refused;
    }
    (new initial_data_filler_impl::InitialTestDataFiller(context))->start();
    return InitialDataStep::Done;
}

// The forms must be ready before this is called: their getters return empty strings until then,
// and those would be stored as the accounts' password forms.
void createDefaultAccounts(Engine* engine, bool cloud, const DefaultAccountForms& forms)
{
    // Something queued while the forms were made may have stored a user.
    if (hasUsers(engine))
        return;
    const AccountPictures& pictures = accountPictures();
    // In cloud mode only the administrator gets time 0; bob and alice get the current time in
    // either mode.
    createAccount(engine, QStringLiteral("admin"), QStringLiteral("Admin"), true, forms.admin(),
                  cloud ? 0 : QDateTime::currentMSecsSinceEpoch(), pictures.admin);
    createAccount(engine, QStringLiteral("bob"), QStringLiteral("Bob (Test User)"), false, forms.bob(),
                  QDateTime::currentMSecsSinceEpoch(), pictures.bob);
    createAccount(engine, QStringLiteral("alice"), QStringLiteral("Alice (Test User)"), false, forms.alice(),
                  QDateTime::currentMSecsSinceEpoch(), pictures.alice);

    // createAccount returns no id, so the three are looked up by user name. These names must match
    // the ones used above.
    UserEngine* userEngine = engine->userEngine();
    const qint64 adminId = userEngine->findUserByUserName(QStringLiteral("admin")).userId();
    const qint64 bobId = userEngine->findUserByUserName(QStringLiteral("bob")).userId();
    const qint64 aliceId = userEngine->findUserByUserName(QStringLiteral("alice")).userId();

    RoomEngine* roomEngine = engine->roomEngine();
    roomEngine->createPrivateRoom(adminId, bobId);
    roomEngine->createPrivateRoom(adminId, aliceId);
    // The private rooms are fetched back by their pair of users, since the messages below need
    // their room ids.
    const Room adminBobRoom = roomEngine->findPrivateRoomByUserIds(adminId, bobId);
    const Room adminAliceRoom = roomEngine->findPrivateRoomByUserIds(adminId, aliceId);

    // One clock reading serves both time fields, so the new room does not look modified after it
    // was made.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Room welcomeRoom(roomEngine->nextRoomId(), RoomType::Public, QStringLiteral("Welcome!"), RoomProperties(),
                           now, now);
    UserToRoomRelationSet memberships;
    // The memberships are collected first and handed over together with the room, so all three
    // users belong to it from its creation.
    for (const qint64 userId : {adminId, bobId, aliceId})
        memberships.insertOrReplace(pinnedMembership(userId, welcomeRoom.roomId()));
    roomEngine->createRoom(welcomeRoom, memberships.list());

    // Each test user introduces itself in its own private room with the administrator. The welcome
    // text is posted by bob, not by the administrator.
    post(engine, bobId, adminBobRoom.roomId(), WelcomeTexts::testUserSelfDescription(QStringLiteral("bob")));
    post(engine, aliceId, adminAliceRoom.roomId(), WelcomeTexts::testUserSelfDescription(QStringLiteral("alice")));
    post(engine, bobId, welcomeRoom.roomId(), WelcomeTexts::welcomeText());
    qDebug().noquote() << "The default accounts are created.";
}
