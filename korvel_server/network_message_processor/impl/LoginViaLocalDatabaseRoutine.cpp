/*
 * Runs one login as a chain of callbacks: a zero timer calls login, which looks the account up and
 * queues the password check, and the queue's callback leads through onPasswordChecked to finish.
 * The stored hash read in login travels along the chain and is compared with the account's current
 * one afterwards, so a verdict counts only for the value it was made against. Accepted and refused
 * logins alike end in finish, where m_isDone lets a single answer out and the deletion is
 * scheduled.
 */
#include "LoginViaLocalDatabaseRoutine.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <storage/StorageException.h>

#include <QDebug>
#include <QMetaType>
#include <QTimer>

#include <memory>
#include <utility>

using client_server_protocol::LoginRequest;
using client_server_protocol::LoginResponse;

namespace network_message_processor_impl
{

LoginViaLocalDatabaseRoutine::LoginViaLocalDatabaseRoutine(const LoginRequest& request, KorvelServer* korvelServer,
                                                           const PasswordCheckQueue::Client& client,
                                                           PasswordCheckQueue::Way way)
    : QObject(nullptr), m_request(request), m_korvelServer(korvelServer), m_client(client), m_way(way)
{
    // The object's address in hex makes the key: a routine at 0x7f10 gets "login:7f10". Two
    // routines alive at once have different addresses, so they never share a generated key.
    if (m_client.key.isEmpty())
        m_client.key = QByteArrayLiteral("login:") + QByteArray::number(quintptr(this), 16);
    // The static's initialiser runs once per process. Queued connections need both argument types
    // of done registered, and the first under its name with the namespace, as the signal spells
    // it.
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

// Describes this login to the queue. The password itself is left out and only its length goes in;
// the name is the typed one when there is no account, else the stored one.
PasswordCheckQueue::Attempt LoginViaLocalDatabaseRoutine::attempt(const QString& userName, bool isAccount) const
{
    PasswordCheckQueue::Attempt attempt;
    attempt.client = m_client;
    attempt.way = m_way;
    attempt.userName = userName;
    attempt.isAccount = isAccount;
    attempt.passwordLength = m_request.password().size();
    return attempt;
}

void LoginViaLocalDatabaseRoutine::login()
{
    const User user = m_korvelServer->engine()->userEngine()->findUserByUserName(m_request.userName());
    if (user.isNull()) {
        // Answered like a wrong password: after the delay, as a failure of the address.
        m_korvelServer->passwordCheckQueue()->enqueue(
            attempt(m_request.userName(), false), nullptr, this, [this](PasswordCheckQueue::Result result) {
                // No check function was passed, so there is no match to report: Failed means the
                // turn was served, and any other result becomes UnknownError.
                finish(result == PasswordCheckQueue::Result::Failed ? LoginResponseStatus::NoSuchUserError
                                                                    : LoginResponseStatus::UnknownError);
            });
        return;
    }
    // Before the password: a suspended account is reported as such whatever the password.
    if (user.status() != UserStatus::Active) {
        // Answered without entering the queue, so this login waits for no turn and costs no
        // hashing.
        finish(LoginResponseStatus::AccountIsNotActiveError);
        return;
    }

    const qint64 userId = user.userId();
    const QString stored = user.passwordHash();
    // Carries the whole outcome from the check to the callback, since the check's bool return has
    // no room for the upgraded hash. Both lambdas own it, and the check captures copies instead of
    // the routine, so it can finish even if the routine is deleted meanwhile.
    auto result = std::make_shared<PasswordCheck>();
    m_korvelServer->passwordCheckQueue()->enqueue(
        attempt(user.userName(), true),
        [result, presented = m_request.password(), stored] {
            *result = checkPassword(presented, stored);
            return result->matches;
        },
        this, [this, userId, stored, result](PasswordCheckQueue::Result outcome) {
            if (outcome == PasswordCheckQueue::Result::Dropped || outcome == PasswordCheckQueue::Result::Refused) {
                finish(LoginResponseStatus::UnknownError);
                return;
            }
            // This runs in the queue's event, not the handler's: a failed write must still be answered,
            // and its event rolled back by the rethrow.
            try {
                // The shared result is read only after a match; a failed check passes a default
                // PasswordCheck, whose false leads to InvalidPasswordError.
                onPasswordChecked(userId, stored, outcome == PasswordCheckQueue::Result::Matches ? *result : PasswordCheck());
            } catch (const StorageException&) {
                // If the exception came before the answer, this sends UnknownError; if it came out
                // of a receiver of done, finish returns at once.
                finish(LoginResponseStatus::UnknownError);
                throw;
            }
        });
}

// Static and free of engine access, so it can run off the main thread. The costly upgrade hash is
// made here too, leaving the main thread just the write; a mismatch leaves it empty.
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
    // Read by id, so a rename during the check does not lose the account.
    User user = userEngine->findUserByUserId(userId);
    if (user.isNull()) {
        finish(LoginResponseStatus::NoSuchUserError);
        return;
    }
    if (user.status() != UserStatus::Active) {
        finish(LoginResponseStatus::AccountIsNotActiveError);
        return;
    }
    // If the password changed from hash A to hash B while A was being checked, a match with A is
    // refused here, and the upgrade below cannot overwrite B.
    if (user.passwordHash() != checkedPasswordHash) {
        finish(LoginResponseStatus::InvalidPasswordError);
        return;
    }
    // Written before the session is made: if the write throws, the login fails without leaving a
    // new session behind.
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
        // Only this user's sessions are searched, so a device that changes accounts does not get
        // the former user's session.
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
    // Once: a write that throws after the answer went must not answer a second time.
    if (std::exchange(m_isDone, true))
        return;
    // Deletion waits for the event loop, so the object stays valid through the emit below, and it
    // is already scheduled should a receiver throw.
    deleteLater();
    // Keeps status and session in step: success without a session turns into UnknownError, and a
    // failure drops any session, so its response carries an empty session id and user id -1.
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

#include "moc_LoginViaLocalDatabaseRoutine.cpp"
