#include "InitialDataFiller.h"

#include <initial_data_filler/DefaultAccountPasswords.h>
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

#include <array>
#include <future>

namespace
{
struct AccountPictures
{
    QByteArray admin;
    QByteArray bob;
    QByteArray alice;
};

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

// The three stored forms at once, two of them on threads of their own: hashing is slow by design,
// and the first start waits for one hash instead of three.
std::array<QString, 3> storedFormsOf(const DefaultAccountPasswords& passwords)
{
    auto bob = std::async(std::launch::async, User::passwordHashFromPassword, passwords.bob);
    auto alice = std::async(std::launch::async, User::passwordHashFromPassword, passwords.alice);
    const QString admin = User::passwordHashFromPassword(passwords.admin);
    return {admin, bob.get(), alice.get()};
}

void createAccount(Engine* engine, const QString& userName, const QString& nickname, bool isAdmin,
                   const QString& storedForm, qint64 utcMillis, const QByteArray& picture)
{
    UserEngine* userEngine = engine->userEngine();
    UserProperties properties;
    properties.setNickname(nickname);
    const qint64 userId = userEngine->nextUserId();
    userEngine->createUser(User(userId, userName, storedForm, UserStatus::Active,
                                isAdmin, properties, utcMillis, utcMillis));
    engine->userPictureEngine()->setUserPicture(userId, picture, UserPictureProperties());
}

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
}

bool fillInitialData(const QString& testDataFillerConfig, bool cloud, KorvelServer* server)
{
    AttachmentFileStorage::instance(server);
    Engine* engine = server->engine();
    if (engine->userEngine()->selectAllUsers().size() > 0)
        return true;
    if (testDataFillerConfig.isEmpty()) {
        createDefaultAccounts(engine, cloud, DefaultAccountPasswords::fromEnvironment());
        return true;
    }
    auto* context = new initial_data_filler_impl::TestDataFillerContext(testDataFillerConfig, server);
    if (!context->isValid()) {
        delete context;
        return false;
    }
    (new initial_data_filler_impl::InitialTestDataFiller(context))->start();
    return true;
}

void createDefaultAccounts(Engine* engine, bool cloud, const DefaultAccountPasswords& passwords)
{
    const AccountPictures& pictures = accountPictures();
    const std::array<QString, 3> forms = storedFormsOf(passwords);
    createAccount(engine, QStringLiteral("admin"), QStringLiteral("Admin"), true, forms[0],
                  cloud ? 0 : QDateTime::currentMSecsSinceEpoch(), pictures.admin);
    createAccount(engine, QStringLiteral("bob"), QStringLiteral("Bob (Test User)"), false, forms[1],
                  QDateTime::currentMSecsSinceEpoch(), pictures.bob);
    createAccount(engine, QStringLiteral("alice"), QStringLiteral("Alice (Test User)"), false, forms[2],
                  QDateTime::currentMSecsSinceEpoch(), pictures.alice);

    UserEngine* userEngine = engine->userEngine();
    const qint64 adminId = userEngine->findUserByUserName(QStringLiteral("admin")).userId();
    const qint64 bobId = userEngine->findUserByUserName(QStringLiteral("bob")).userId();
    const qint64 aliceId = userEngine->findUserByUserName(QStringLiteral("alice")).userId();

    RoomEngine* roomEngine = engine->roomEngine();
    roomEngine->createPrivateRoom(adminId, bobId);
    roomEngine->createPrivateRoom(adminId, aliceId);
    const Room adminBobRoom = roomEngine->findPrivateRoomByUserIds(adminId, bobId);
    const Room adminAliceRoom = roomEngine->findPrivateRoomByUserIds(adminId, aliceId);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Room welcomeRoom(roomEngine->nextRoomId(), RoomType::Public, QStringLiteral("Welcome!"), RoomProperties(),
                           now, now);
    UserToRoomRelationSet memberships;
    for (const qint64 userId : {adminId, bobId, aliceId})
        memberships.insertOrReplace(pinnedMembership(userId, welcomeRoom.roomId()));
    roomEngine->createRoom(welcomeRoom, memberships.list());

    post(engine, bobId, adminBobRoom.roomId(), WelcomeTexts::testUserSelfDescription(QStringLiteral("bob")));
    post(engine, aliceId, adminAliceRoom.roomId(), WelcomeTexts::testUserSelfDescription(QStringLiteral("alice")));
    post(engine, bobId, welcomeRoom.roomId(), WelcomeTexts::welcomeText());
}
