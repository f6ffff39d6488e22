#include "LoginViaLocalDatabaseRoutine.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>

#include <QDebug>
#include <QFutureWatcher>
#include <QMetaType>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <memory>

using client_server_protocol::LoginRequest;
using client_server_protocol::LoginResponse;

namespace network_message_processor_impl
{

LoginViaLocalDatabaseRoutine::LoginViaLocalDatabaseRoutine(const LoginRequest& request, KorvelServer* korvelServer)
    : QObject(nullptr), m_request(request), m_korvelServer(korvelServer)
{
    static const int registered = [] {
        qRegisterMetaType<LoginResponse>("client_server_protocol::LoginResponse");
        return qRegisterMetaType<UserSession*>("UserSession*");
    }();
    Q_UNUSED(registered);
}

void LoginViaLocalDatabaseRoutine::startAndDeleteLater()
{
    // Every answer comes on a later turn, so a receiver never runs inside its own call.
    QTimer::singleShot(0, this, &LoginViaLocalDatabaseRoutine::login);
}

void LoginViaLocalDatabaseRoutine::login()
{
    const User user = m_korvelServer->engine()->userEngine()->findUserByUserName(m_request.userName());
    if (user.isNull()) {
        finish(LoginResponseStatus::NoSuchUserError);
        return;
    }
    // Before the password: a suspended account is reported as such whatever the password.
    if (user.status() != UserStatus::Active) {
        finish(LoginResponseStatus::AccountIsNotActiveError);
        return;
    }

    auto promise = std::make_shared<QPromise<PasswordCheck>>();
    auto* watcher = new QFutureWatcher<PasswordCheck>(this);
    const qint64 userId = user.userId();
    const QString stored = user.passwordHash();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, userId, stored] {
        const QFuture<PasswordCheck> future = watcher->future();
        onPasswordChecked(userId, stored, future.resultCount() > 0 ? future.result() : PasswordCheck());
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, presented = m_request.password(), stored] {
        promise->start();
        promise->addResult(checkPassword(presented, stored));
        promise->finish();
    });
}

LoginViaLocalDatabaseRoutine::PasswordCheck LoginViaLocalDatabaseRoutine::checkPassword(const QString& presented,
                                                                                       const QString& stored)
{
    PasswordCheck check;
    check.matches = PasswordHash::verify(presented, stored);
    // A legacy value is the password's SHA-1 hex, which the stored form wraps: it is rewritten
    // whether the password or that hex was presented.
    if (check.matches && PasswordHash::needsUpgrade(stored))
        check.upgradedPasswordHash = PasswordHash::makeFromSha1Hex(stored.toLower());
    return check;
}

void LoginViaLocalDatabaseRoutine::onPasswordChecked(qint64 userId, const QString& checkedPasswordHash,
                                                     const PasswordCheck& check)
{
    if (!check.matches) {
        finish(LoginResponseStatus::InvalidPasswordError);
        return;
    }
    // The account may have changed while the check ran.
    UserEngine* userEngine = m_korvelServer->engine()->userEngine();
    User user = userEngine->findUserByUserId(userId);
    if (user.isNull()) {
        finish(LoginResponseStatus::NoSuchUserError);
        return;
    }
    if (user.status() != UserStatus::Active) {
        finish(LoginResponseStatus::AccountIsNotActiveError);
        return;
    }
    if (user.passwordHash() != checkedPasswordHash) {
        finish(LoginResponseStatus::InvalidPasswordError);
        return;
    }
    if (!check.upgradedPasswordHash.isEmpty()) {
        user.setPasswordHash(check.upgradedPasswordHash);
        userEngine->updateUser(user);
    }
    finish(LoginResponseStatus::Success, findOrCreateUserSession(userId));
}

UserSession* LoginViaLocalDatabaseRoutine::findOrCreateUserSession(qint64 userId)
{
    UserSessionPool* pool = m_korvelServer->userSessionPool();
    const ClientType clientType = m_request.clientType();
    if (clientType.isMobile()) {
        for (UserSession* session : pool->userSessionsByUserId(userId)) {
            if (session->clientType() == clientType && session->clientDeviceToken() == m_request.clientDeviceToken()) {
                qDebug() << "UserSession found for" << clientType.name() << "mobile device";
                return session;
            }
        }
    }
    return pool->createUserSession(userId, UserSession::generateUserSessionId(), clientType,
                                   m_request.clientDeviceToken(), QString(), QByteArray(),
                                   m_request.isClientSignedByProductionCertificate());
}

void LoginViaLocalDatabaseRoutine::finish(LoginResponseStatus status, UserSession* userSession)
{
    deleteLater();
    if (status == LoginResponseStatus::Success && !userSession)
        status = LoginResponseStatus::UnknownError;
    if (status != LoginResponseStatus::Success)
        userSession = nullptr;
    const LoginResponse response(m_request.requestId(), status,
                                 userSession ? userSession->userSessionId() : QByteArray(),
                                 userSession ? userSession->userId() : -1, m_korvelServer->config().isCloud());
    Q_EMIT done(response, userSession);
}

} // namespace network_message_processor_impl
