/*
 * Creates an account at a person's own request, in two turns on the main thread with the password
 * hashing between them. start() refuses the request at the first check that fails, then hands only
 * the password to the thread pool; createUser() runs when the hash is back and writes the user.
 * Each refusal and the final result go through answer(), which finalizes the request.
 */
#include "UserSelfRegistrationRequestHandler.h"

#include <network_message_processor/impl/EmailAddressVerification.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/EngineUserNameLookup.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <qtaux_core/input_validators/KorvelUserNameInputValidator.h>
#include <qtaux_core/input_validators/PasswordInputValidator.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>

using client_server_protocol::UserSelfRegistrationError;

namespace network_message_processor_impl
{

bool UserSelfRegistrationRequestHandler::isUserNameAcceptable() const
{
    const EngineUserNameLookup lookup(korvelServer()->engine());
    return KorvelUserNameInputValidator(&lookup).validate(m_request.userName()).isValid();
}

void UserSelfRegistrationRequestHandler::start()
{
    const UserSelfRegistrationOptions options =
        korvelServer()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    if (!options.isUserSelfRegistrationEnabled())
        return answer(UserSelfRegistrationError::UserSelfRegistrationDisabled);
    if (!isUserNameAcceptable())
        return answer(UserSelfRegistrationError::InvalidUserName);
    if (!PasswordInputValidator(1).validate(m_request.password()).isValid())
        return answer(UserSelfRegistrationError::InvalidPassword);
    if (options.isEmailVerificationRequired()) {
        if (!isEmailAddressVerified(korvelServer(), m_request.userName(), m_request.emailAddress(),
                                    m_request.verificationCode()))
            return answer(UserSelfRegistrationError::EmailAddressVerificationFailed);
        // Only an address that passed the check is kept: when no verification is required,
        // createUser() leaves the address sent with the request out of the properties.
        m_storesEmailAddress = true;
    }

    // The handler may be destroyed while the hash is made, so the lambdas hold a QPointer, and the
    // password is copied out beforehand so that the hashing does not touch the handler.
    QPointer<UserSelfRegistrationRequestHandler> self(this);
    const QString password = m_request.password();
    QThreadPool::globalInstance()->start([self, password] {
        const QString hash = User::passwordHashFromPassword(password);
        // Posts back to the application object's thread, so the QPointer is tested and
        // createUser() runs there; if the handler is gone by then, no account is written.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, hash] {
            if (self)
                self->createUser(hash);
        });
    });
}

void UserSelfRegistrationRequestHandler::createUser(const QString& passwordHash)
{
    // Another registration may have taken the name while the hash was made.
    if (!isUserNameAcceptable())
        return answer(UserSelfRegistrationError::InvalidUserName);
    if (passwordHash.isEmpty())
        return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
    UserEngine* users = korvelServer()->engine()->userEngine();
    UserProperties properties;
    if (m_storesEmailAddress)
        properties.setEmailAddress(m_request.emailAddress());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 userId = users->nextUserId();
    users->createUser(User(userId, m_request.userName(), passwordHash, UserStatus::Active, false, properties, now, now));
    // Success is judged by reading the new id back, so a write that left no user is reported as a
    // database error.
    answer(users->findUserByUserId(userId).isNull() ? UserSelfRegistrationError::CannotCreateUserInDatabase
                                                     : UserSelfRegistrationError::NoError);
}

void UserSelfRegistrationRequestHandler::answer(UserSelfRegistrationError error)
{
    finalize(new client_server_protocol::UserSelfRegistrationResponse(m_request.requestId(), error));
}

} // namespace network_message_processor_impl

#include "moc_UserSelfRegistrationRequestHandler.cpp"
