/*
 * Routes each engine event by its type to one of three outcomes: a message sent straight to
 * connections, user ids handed to the data-sync sender, or follow-up work such as memberships,
 * session ends and pushes. The room connections cache sees the event first, because the cases
 * below may read room audiences from it. Work that cannot finish inside the event leaves this
 * path: password verification goes to the thread pool and comes back queued, session ends wait on
 * timers, and pushes wait for the commit. Such late work carries copies or ids, since the event
 * and the sessions may be gone by then.
 */
#include "EngineEventHandler.h"

#include <korvel_server_core/fan_out/DataSyncRequiredEventSender.h>
#include <korvel_server_core/fan_out/RoomConnectionsCache.h>
#include <korvel_server_core/fan_out/ServerPropertyChangedEngineEventHandler.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <storage/CommitGate.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <push_notification_sender/PushNotificationRecords.h>
#include <push_notification_sender/PushNotificationSender.h>
#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/TcpOutputBatch.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

using namespace client_server_protocol;

EngineEventHandler::EngineEventHandler(const FanOutServices& services, PushNotificationSender* pushNotificationSender,
                                       QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_pushNotificationSender(pushNotificationSender)
    , m_dataSyncRequiredEventSender(new DataSyncRequiredEventSender(services, this))
    , m_serverPropertyChangedEngineEventHandler(new ServerPropertyChangedEngineEventHandler(services, this))
    , m_roomConnections(new RoomConnectionsCache(services, this))
{
    // Connected last, when the child handlers and the cache exist, as the first event may need
    // them. The direct connection also keeps the event reference valid while it is handled.
    connect(m_services.engine, &Engine::engineEvent, this, &EngineEventHandler::handle, Qt::DirectConnection);
}

void EngineEventHandler::sendToAll(const TcpConnectionList& connections, const NetworkMessage& message)
{
    // An empty audience costs neither a copy nor an outgoing message.
    if (connections.isEmpty())
        return;
    // Callers pass temporaries that end with their statement, while queued output may need the
    // message longer, so what is shared is a heap copy. If no copy can be made, nothing is sent.
    NetworkMessage* copy = message.clone();
    if (!copy)
        return;
    const OutgoingMessagePtr outgoing(new OutgoingMessage(copy));
    // Lives until the function returns, so it spans every send of the loop; an unnamed temporary
    // would end before the first one.
    const TcpOutputBatch batch;
    for (TcpConnection* connection : connections)
        connection->sendOutgoing(outgoing);
}

void EngineEventHandler::dataSyncFor(const QList<qint64>& userIds)
{
    // The sender keeps the ids in a set, so overlapping events cost little: users 1 and 2 from one
    // event and 2 and 3 from the next, within 100 ms, make one round for users 1, 2 and 3.
    m_dataSyncRequiredEventSender->addUserIds(userIds);
}

void EngineEventHandler::handle(const EngineEvent& event)
{
    Engine* engine = m_services.engine;
    // Must run before the switch: after a membership change, a case that asked the cache first
    // would still get the old audience.
    m_roomConnections->onEngineEvent(event);
    RoomConnectionsCache& finder = *m_roomConnections;
    switch (event.type().value()) {
    case EngineEventType::UserCreatedEngineEvent:
        onUserCreated(static_cast<const UserCreatedEngineEvent&>(event).userId());
        break;
    case EngineEventType::UserUpdatedEngineEvent: {
        const auto& updated = static_cast<const UserUpdatedEngineEvent&>(event);
        onUserUpdated(updated.user(), updated.oldUser());
        break;
    }
    // For this and the other events that carry usersToNotify, the ids come from the event and not
    // from an engine query, so the result does not depend on which memberships are left now.
    case EngineEventType::UserDeletedEngineEvent:
        dataSyncFor(static_cast<const UserDeletedEngineEvent&>(event).usersToNotify().values());
        break;
    case EngineEventType::RoomDeletedEngineEvent:
        dataSyncFor(static_cast<const RoomDeletedEngineEvent&>(event).usersToNotify().values());
        break;
    case EngineEventType::ChatHistoryClearedEngineEvent:
        dataSyncFor(static_cast<const ChatHistoryClearedEngineEvent&>(event).usersToNotify().values());
        break;
    case EngineEventType::UserPictureChangedEngineEvent:
        onUserPictureChanged(static_cast<const UserPictureChangedEngineEvent&>(event).userId());
        break;
    // Shares the path of a changed picture: the lookup there finds none and an empty picture is
    // announced.
    case EngineEventType::UserPictureDeletedEngineEvent:
        onUserPictureChanged(static_cast<const UserPictureDeletedEngineEvent&>(event).userId());
        break;
    // Room data is not sent itself; the current members are told to synchronise and fetch it.
    case EngineEventType::RoomCreatedEngineEvent:
        dataSyncFor(engine->userEngine()->userIdsByRoomId(static_cast<const RoomCreatedEngineEvent&>(event).roomId()).values());
        break;
    case EngineEventType::RoomUpdatedEngineEvent:
        dataSyncFor(engine->userEngine()->userIdsByRoomId(static_cast<const RoomUpdatedEngineEvent&>(event).roomId()).values());
        break;
    // The audience is wider than the one room: everyone who shares any room with this user is
    // asked to synchronise.
    case EngineEventType::UserToRoomRelationCreatedEngineEvent:
        dataSyncFor(engine->userToRoomRelationEngine()
                        ->userIdsByMutualRooms(static_cast<const UserToRoomRelationCreatedEngineEvent&>(event).userId())
                        .values());
        break;
    case EngineEventType::UserToRoomRelationUpdatedEngineEvent:
        dataSyncFor(engine->userToRoomRelationEngine()
                        ->userIdsByMutualRooms(static_cast<const UserToRoomRelationUpdatedEngineEvent&>(event).userId())
                        .values());
        break;
    case EngineEventType::UserToRoomRelationDeletedEngineEvent:
        dataSyncFor(static_cast<const UserToRoomRelationDeletedEngineEvent&>(event).usersToNotify().values());
        break;
    // Each text message gets its own network message, but three in one room need a single audience
    // lookup as long as nothing clears the cache in between.
    case EngineEventType::TextMessagesCreatedEngineEvent:
        for (const TextMessage& textMessage : static_cast<const TextMessagesCreatedEngineEvent&>(event).textMessages().list())
            onTextMessageCreated(textMessage);
        break;
    case EngineEventType::TextMessagesUpdatedEngineEvent:
        for (const TextMessage& textMessage : static_cast<const TextMessagesUpdatedEngineEvent&>(event).textMessages().list())
            sendToAll(finder.byRoomId(textMessage.roomId()), TextMessageUpdatedEvent(textMessage));
        break;
    // The event carries the deleted message itself, which still gives the room; clients receive
    // just its id.
    case EngineEventType::TextMessageDeletedEngineEvent: {
        const TextMessage& deleted = static_cast<const TextMessageDeletedEngineEvent&>(event).deletedTextMessage();
        finder.byRoomId(deleted.roomId()).sendToClients(TextMessageDeletedEvent(deleted.textMessageId()));
        break;
    }
    case EngineEventType::AttachmentCreatedEngineEvent: {
        const Attachment& attachment = static_cast<const AttachmentCreatedEngineEvent&>(event).attachment();
        sendToAll(finder.byRoomId(attachment.roomId()), AttachmentCreatedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentUpdatedEngineEvent: {
        const Attachment& attachment = static_cast<const AttachmentUpdatedEngineEvent&>(event).attachment();
        // The room id comes from the attachment, so the message is looked up just to confirm that
        // it exists; without it the update is logged and not announced.
        if (engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId()).isNull()) {
            qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
            break;
        }
        sendToAll(finder.byRoomId(attachment.roomId()), AttachmentUpdatedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentDeletedEngineEvent: {
        const auto& deleted = static_cast<const AttachmentDeletedEngineEvent&>(event);
        // The event names the attachment and its message but no room, so the message is needed to
        // find the audience. Without it there is nobody to address.
        const TextMessage textMessage = engine->textMessageEngine()->findTextMessageByTextMessageId(deleted.textMessageId());
        if (textMessage.isNull()) {
            qCritical() << "TextMessage not found by textMessageId=" << deleted.textMessageId();
            break;
        }
        finder.byRoomId(textMessage.roomId()).sendToClients(AttachmentDeletedEvent(deleted.attachmentId()));
        break;
    }
    case EngineEventType::ServerPropertyChangedEngineEvent:
        m_serverPropertyChangedEngineEventHandler->handle(static_cast<const ServerPropertyChangedEngineEvent&>(event));
        break;
    // Types without a case send nothing from here, though the cache has already reacted to them
    // above.
    default:
        break;
    }
}

void EngineEventHandler::onUserCreated(qint64 userId)
{
    Engine* engine = m_services.engine;
    // Queued before the memberships are made. Each membership below then adds the users of the
    // mutual rooms to the same gathering, so with two flagged rooms the ids of three calls can end
    // in one sync.
    dataSyncFor(engine->userEngine()->userIdsToNotifyAboutUser(userId).values());
    const RoomSet rooms = engine->roomEngine()->selectAllRooms();
    for (const Room& room : rooms.list()) {
        // Each membership raises its own event, handled (nested) before the next room.
        if (room.properties().autoAddNewUsersToThisRoom())
            engine->userToRoomRelationEngine()->createUserToRoomRelation(
                UserToRoomRelation(userId, room.roomId(), UserToRoomRelationProperties()));
    }
}

void EngineEventHandler::onUserUpdated(const User& user, const User& oldUser)
{
    const bool nameChanged = user.userName() != oldUser.userName();
    const bool hashChanged = user.passwordHash() != oldUser.passwordHash();
    // Looks at the new status alone, not at a change of it: any update of a user who is not active
    // ends the sessions still open.
    const bool inactive = user.status() != UserStatus::Active;
    // The sessions of the moment of the change, not those made by the time a check is done.
    QList<QByteArray> sessionIds;
    // Ids are kept instead of pointers because a session can be destroyed while the password check
    // runs; an id is simply not found later. A session opened meanwhile is not in the list and
    // stays.
    for (UserSession* session : m_services.sessions->userSessionsByUserId(user.userId()))
        sessionIds.append(session->userSessionId());
    // A rename, a status other than Active, or a new hash replacing one that needed no upgrade
    // ends the sessions without a check. What is left for the branch below is a hash change away
    // from a legacy value, which may be the same password in another form.
    if (nameChanged || inactive || (hashChanged && !PasswordHash::needsUpgrade(oldUser.passwordHash()))) {
        endUserSessionsLater(sessionIds, SessionEndDelayMs);
    } else if (hashChanged && !sessionIds.isEmpty()) {
        // A login stores the stored form of the legacy value it was given: the same password,
        // which must not end the user's sessions. Verifying is slow by design, so off the main thread.
        const QString legacy = oldUser.passwordHash();
        // Both hashes are copied, as the user references belong to the event and may be gone when
        // the worker reads them.
        const QString stored = user.passwordHash();
        QElapsedTimer elapsed;
        elapsed.start();
        // The handler may be destroyed while the worker runs. The worker just carries this pointer
        // along; it is tested and used on the main thread alone.
        QPointer<EngineEventHandler> self(this);
        QThreadPool::globalInstance()->start([self, legacy, stored, sessionIds, elapsed] {
            const bool samePassword = PasswordHash::verify(legacy, stored);
            // Posted to the application object and not to the handler, which the worker could not
            // test reliably: it might be destroyed between the test and the call.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, samePassword, sessionIds, elapsed] {
                    // The time spent verifying counts towards the delay, so the sessions end about
                    // 1000 ms after the change. A check of 300 ms leaves 700 ms; one of 1400 ms
                    // would give -400, which becomes 0.
                    if (self && !samePassword)
                        self->endUserSessionsLater(sessionIds, qMax<qint64>(0, SessionEndDelayMs - elapsed.elapsed()));
                },
                Qt::QueuedConnection);
        });
    }
    // Runs on every path, even while a password check is pending. If no further ids arrive, the
    // sync goes out after 100 ms, well before the sessions end.
    dataSyncFor(m_services.engine->userEngine()->userIdsToNotifyAboutUser(user.userId()).values());
}

void EngineEventHandler::endUserSessionsLater(const QList<QByteArray>& userSessionIds, qint64 delayMs)
{
    // In each session's own context: a session destroyed meanwhile cancels its timer.
    for (const QByteArray& id : userSessionIds) {
        // Sessions that ended during a password check are skipped here. Even a delay of 0 fires
        // from the event loop, so no session is destroyed inside this call.
        if (UserSession* session = m_services.sessions->findUserSession(id))
            QTimer::singleShot(delayMs, session, &QObject::deleteLater);
    }
}

void EngineEventHandler::onUserPictureChanged(qint64 userId)
{
    UserPicture picture = m_services.engine->userPictureEngine()->findUserPictureByUserId(userId);
    // A deleted picture is told as a change to one with no bytes. The user id must be filled in,
    // because the null picture would not tell clients whose picture went away.
    if (picture.isNull())
        picture = UserPicture(userId, QByteArray(), UserPictureProperties(), 0, 0);
    // The audience depends on the user and not on one room, so it is resolved anew each time
    // instead of coming from the room cache.
    TcpConnectionFinder(m_services).byMutualRoomsOfUserAndAdmins(userId).sendToClients(UserPictureChangedEvent(picture));
}

void EngineEventHandler::onTextMessageCreated(const TextMessage& textMessage)
{
    sendToAll(m_roomConnections->byRoomId(textMessage.roomId()), TextMessageCreatedEvent(textMessage));
    enqueuePushNotifications(textMessage);
}

void EngineEventHandler::enqueuePushNotifications(const TextMessage& textMessage)
{
    Engine* engine = m_services.engine;
    // A session without a client device token is never eligible: without any, no member is
    // looked at.
    if (!m_services.sessions->hasClientDeviceTokens()
        || !engine->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled())
        return;
    // A local, so that the closure below captures the sender itself and not this handler.
    PushNotificationSender* sender = m_pushNotificationSender;
    if (!sender)
        return;
    // Goes by sessions and not by connections: a member with no open connection is reached too,
    // and one with two eligible sessions gets a notification for each.
    for (UserSession* session : m_services.sessions->userSessionsByRoomIds({textMessage.roomId()})) {
        if (!isEligibleForTextMessagePushNotification(session, textMessage))
            continue;
        // Queued once the message is committed: a push must not announce a message that is lost.
        CommitGate::whenCommitted(
            m_services.connections->commitGate(), sender,
            [sender, notification = network_message_processor_impl::makeTextMessagePushNotification(
                         session->clientType(), engine, session->clientDeviceToken(), textMessage, session->userId(),
                         session->isClientSignedByProductionCertificate(), session->pushNotificationEncryptionKey())] {
                // The notification was built when the message arrived and the session pointer is
                // not captured, so a session that ends before the commit makes no difference.
                sender->enqueueTextMessagePushNotification(notification);
            });
    }
}

bool EngineEventHandler::isEligibleForTextMessagePushNotification(UserSession* session, const TextMessage& textMessage)
{
    // The checks that need just the session come first; the membership lookup is left for those
    // that pass.
    if (session->clientDeviceToken().isEmpty())
        return false;
    // Compares users, not sessions: an author with a phone and a tablet is notified on neither.
    if (session->userId() == textMessage.userId())
        return false;
    const UserToRoomRelation relation = m_services.engine->userToRoomRelationEngine()->findUserToRoomRelation(
        session->userId(), textMessage.roomId());
    // The push loop picks sessions by membership of this room, so a missing relation means that
    // two engine lookups disagree. It is logged and this session is left out, while the others go
    // on.
    if (relation.isNull()) {
        qCritical().nospace() << "UserToRoomRelation not found by userId=" << session->userId()
                              << " and roomId=" << textMessage.roomId() << ".";
        return false;
    }
    return !relation.properties().isNotificationsMuted();
}

#include "moc_EngineEventHandler.cpp"
