/*
 * Dispatches each parsed message by its type and answers or acts on it. The administrator command
 * takes three steps: its digest is checked on the main thread, hashed on the global thread pool,
 * and the result is posted back to the main thread, where the account is written. The processor
 * may be destroyed in between, so the later steps hold a guarded pointer to it.
 */
#include "NetworkMessageProcessor.h"

#include "KorvelServerControlExecutorImpl.h"

#include <korvel_server_control/src/CreateOrUpdateAdminAccountCommand.h>
#include <korvel_server_control/src/ServerErrorEvent.h>
#include <korvel_server_control/src/ServerInitialInfoRequest.h>
#include <korvel_server_control/src/ServerInitialInfoResponse.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

using namespace korvel_server_control_protocol;

namespace korvel_server_control_executor_impl
{

NetworkMessageProcessor::NetworkMessageProcessor(KorvelServerControlExecutorImpl* executor, Engine* engine)
    : QObject(executor), m_executor(executor), m_engine(engine)
{
}

// The type value decides the static_cast, so a case must cast to the class that belongs to its
// type.
void NetworkMessageProcessor::onIncomingMessage(const NetworkMessage& message)
{
    switch (message.type().value()) {
    case NetworkMessageType::ServerErrorEvent:
        qWarning().noquote() << static_cast<const ServerErrorEvent&>(message).explanation();
        return;
    // Needs no action: no state here waits for a ping's answer.
    case NetworkMessageType::PingResponse:
        return;
    case NetworkMessageType::ServerInitialInfoRequest: {
        const auto& request = static_cast<const ServerInitialInfoRequest&>(message);
        const HostPort& listen = m_executor->listenHostPort();
        // The answer repeats the request's id, which lets the other side pair the two.
        m_executor->sendToServer(ServerInitialInfoResponse(request.requestId(), QCoreApplication::applicationPid(),
                                                           QDir::currentPath(), listen.host(), listen.port()));
        return;
    }
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        createOrUpdateAdminAccount(static_cast<const CreateOrUpdateAdminAccountCommand&>(message));
        return;
    default:
        qCritical() << "Unexpected NetworkMessageType:" << message.type().intValue();
        return;
    }
}

void NetworkMessageProcessor::createOrUpdateAdminAccount(const CreateOrUpdateAdminAccountCommand& command)
{
    static const QRegularExpression sha1Hex(QStringLiteral("^[0-9a-f]{40}$"));
    // Lower-cased before the check, so a digest in upper-case hex is accepted and hashed the same
    // as its lower-case form.
    const QString digest = command.passwordHash().toLower();
    if (!sha1Hex.match(digest).hasMatch()) {
        qCritical().noquote() << "Refusing the administrator account of the control server: its password hash is not "
                                 "40 hex digits, user name:"
                              << command.userName();
        return;
    }
    // Argon2id takes tens of milliseconds: hash on the pool, write on the main thread.
    const QString userName = command.userName();
    const qint64 lastModified = command.lastModifiedUtcMillis();
    // The pool task only carries this pointer along; it is tested and used on the main thread,
    // where the processor is destroyed, so it cannot vanish between test and call.
    QPointer<NetworkMessageProcessor> self(this);
    QThreadPool::globalInstance()->start([self, digest, userName, lastModified] {
        const QString stored = PasswordHash::makeFromSha1Hex(digest);
        // Posted to the application object, not to the processor, which may already be gone when
        // the hash is ready.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, userName, stored, lastModified] {
            // An empty hash means that hashing failed; the account is then left as it was.
            if (self && !stored.isEmpty())
                self->applyAdminAccount(userName, stored, lastModified);
        });
    });
}

void NetworkMessageProcessor::applyAdminAccount(const QString& userName, const QString& storedPasswordHash,
                                                qint64 lastModifiedUtcMillis)
{
    UserEngine* users = m_engine->userEngine();
    const User existing = users->findUserByUserName(userName);
    if (existing.isNull()) {
        // A new account is stamped with the local time, not with the command's, so a later command
        // must carry a time after this moment to change it.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        UserProperties properties;
        properties.setNickname(QStringLiteral("Administrator"));
        users->createUser(User(users->nextUserId(), userName, storedPasswordHash, UserStatus::Active, true, properties,
                               now, now));
        qInfo().noquote() << "Admin account created: User name: " + userName;
        return;
    }
    // Equal times count as already applied: with 2000 stored, a command of 2000 is skipped and one
    // of 2001 is written. For an existing account this also settles hashes that finish out of
    // order, as the older command arriving last is ignored.
    if (existing.lastModifiedUtcMillis() >= lastModifiedUtcMillis)
        return;
    // Works on a copy in which just the hash and the time change; status, properties and the rest
    // stay as stored.
    User updated = existing;
    updated.setPasswordHash(storedPasswordHash);
    updated.setLastModifiedUtcMillis(lastModifiedUtcMillis);
    users->updateUser(updated);
}

} // namespace korvel_server_control_executor_impl

#include "moc_NetworkMessageProcessor.cpp"
