/*
 * Creates accounts and changes their name, password, profile, role, status and picture. The plain
 * changes load the user, alter the loaded object, stamp the time and pass it to updateUser.
 * Creating a user and setting a password also need a password hash, so they run in stages: checks
 * in start, hashing off the main thread, then a callback that checks again what may have changed
 * meanwhile, writes, and finalizes. Each path through those two ends in one finalize call, and a
 * new early exit has to keep that.
 */
#include "RoutedRequestHandlers.h"
#include "UserAdministrationRequestHandlers.h"

#include <network_message_processor/impl/RoutedRequestHandlers.h>

#include <network_message_processor/impl/SessionRequestHandlerUtil.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineUserNameLookup.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <qtaux_core/input_validators/KorvelUserNameInputValidator.h>
#include <qtaux_core/input_validators/PasswordInputValidator.h>

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

namespace
{
// The validator gets a lookup into the engine, so the result depends on the names stored at this
// moment and can differ between two calls. The lookup is passed by address and lives on this stack
// frame; the validator is a temporary and is gone before it.
InputValidationResult validateNewUserName(Engine* engine, const QString& userName)
{
    const EngineUserNameLookup lookup(engine);
    return KorvelUserNameInputValidator(&lookup).validate(userName);
}

// Shared by creating a user and setting a password, so both follow the same rule.
InputValidationResult validateNewPassword(const QString& password)
{
    return PasswordInputValidator(1).validate(password);
}
}

// Name and password are checked before the hash is made, so a request that is bound to fail costs
// no hashing. The name is checked a second time in the callback, the password is not, since it
// cannot change in between.
void CreateUserRequestHandler::start()
{
    Engine* engine = korvelServer()->engine();
    const int requestId = m_request.requestId();
    const InputValidationResult name = validateNewUserName(engine, m_request.userName());
    if (!name.isValid()) {
        finalize(new CreateUserResponse(requestId, commonError(name.message())));
        return;
    }
    const InputValidationResult password = validateNewPassword(m_request.password());
    if (!password.isValid()) {
        finalize(new CreateUserResponse(requestId, commonError(password.message())));
        return;
    }
    // The worker function owns a copy of the password and touches neither the handler nor the
    // engine; both are used again only in the second function, which receives the hash.
    runOffMainThread<QString>(
        this, [presented = m_request.password()] { return PasswordHash::make(presented); },
        [this, engine, requestId](const QString& passwordHash) {
            // The name may have been taken while the hash was made.
            const InputValidationResult name = validateNewUserName(engine, m_request.userName());
            // Two requests for the same name can both pass the first check while neither user is
            // stored yet. The one whose callback runs second is refused here.
            if (!name.isValid()) {
                finalize(new CreateUserResponse(requestId, commonError(name.message())));
                return;
            }
            // An empty hash means that none could be made; without this exit the account would be
            // stored with an empty password hash.
            if (passwordHash.isEmpty()) {
                finalize(new CreateUserResponse(requestId, commonError(QStringLiteral("Cannot create user"))));
                return;
            }
            UserEngine* users = engine->userEngine();
            // Asked for after the hashing and right before createUser, so that no other creation
            // can finish between getting the id and using it.
            const qint64 newUserId = users->nextUserId();
            const qint64 now = currentUtcMillis();
            // Stores the text the validator returned and not the raw name from the request. The
            // comparison after the read-back uses the same text, and the two must stay alike, or a
            // successful creation could be reported as failed.
            users->createUser(User(newUserId, name.text(), passwordHash, UserStatus::Active, false,
                                   m_request.userProperties(), now, now));
            // Success is judged by reading the id back.
            User created = users->findUserByUserId(newUserId);
            // A refused creation leaves whatever held the id: never report that account.
            if (created.isNull() || created.userName() != name.text()) {
                finalize(new CreateUserResponse(requestId, commonError(QStringLiteral("Cannot create user"))));
                return;
            }
            // Cleared after the user was stored and only in the object that goes into the
            // response, so the hash does not travel to the client and the stored one stays.
            created.setPasswordHash(QString());
            finalize(new CreateUserResponse(requestId, ResponseError(), created));
        });
}

// The user is looked up before the name is validated, so an unknown id is reported even when the
// name is bad too. The user id goes into each response, errors included.
Response* SetUserNameRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    User user = engine->userEngine()->findUserByUserId(m_request.userId());
    if (user.isNull())
        return new SetUserNameResponse(m_request.requestId(), commonError(EngineErrorText::userNotFound(m_request.userId())),
                                       m_request.userId());
    const InputValidationResult name = validateNewUserName(engine, m_request.userName());
    if (!name.isValid())
        return new SetUserNameResponse(m_request.requestId(), commonError(name.message()), m_request.userId());
    user.setUserName(name.text());
    user.setLastModifiedUtcMillis(currentUtcMillis());
    engine->userEngine()->updateUser(user);
    return new SetUserNameResponse(m_request.requestId(), ResponseError(), m_request.userId());
}

// An admin may set a password without giving the current one; anybody else must give the current
// password of the target account, which is compared with the target's hash and not with the
// requester's.
void SetUserPasswordRequestHandler::start()
{
    UserEngine* users = korvelServer()->engine()->userEngine();
    const int requestId = m_request.requestId();
    const qint64 targetUserId = m_request.userId();
    // Captures by value because a copy of it goes into the callback, which runs after start has
    // returned; references to these locals would dangle by then.
    const auto fail = [this, requestId, targetUserId](const QString& text) {
        finalize(new SetUserPasswordResponse(requestId, commonError(text), targetUserId));
    };
    const User target = users->findUserByUserId(targetUserId);
    if (target.isNull())
        return fail(EngineErrorText::userNotFound(targetUserId));
    const User requester = users->findUserByUserId(userId());
    if (requester.isNull())
        return fail(EngineErrorText::userNotFound(userId()));

    struct Outcome
    {
        // The defaults stand for failure. False with an empty hash is a wrong current password,
        // true with an empty hash is a new password that was invalid or could not be hashed, and
        // true with a hash lets the change go ahead.
        bool currentMatches = false;
        QString newPasswordHash;
    };
    const bool skipsCurrent = requester.isAdmin();
    // Worked out here but not reported yet: the worker uses it to skip the hashing, and the
    // callback reports a wrong current password first, even when the new one is invalid as well.
    const bool isNewValid = validateNewPassword(m_request.newPassword()).isValid();
    runOffMainThread<Outcome>(
        this,
        [skipsCurrent, isNewValid, current = m_request.currentPassword(), stored = target.passwordHash(),
         newPassword = m_request.newPassword()] {
            Outcome outcome;
            // For an admin the left side is already true and verify is not run.
            outcome.currentMatches = skipsCurrent || PasswordHash::verify(current, stored);
            if (outcome.currentMatches && isNewValid)
                outcome.newPasswordHash = PasswordHash::make(newPassword);
            return outcome;
        },
        [this, fail, users, targetUserId, skipsCurrent, checked = target.passwordHash()](const Outcome& outcome) {
            const QString mismatch = QStringLiteral("Provided current password and real current password do not match.");
            if (!outcome.currentMatches)
                return fail(mismatch);
            // Repeated to get the message for the client. Without this exit an invalid password
            // would fall through to the general error for an empty hash.
            const InputValidationResult validity = validateNewPassword(m_request.newPassword());
            if (!validity.isValid())
                return fail(validity.message());
            // Loaded afresh, because the user read in start may be out of date after the hashing;
            // writing that one back would undo changes made in the meantime, such as a new status.
            User user = users->findUserByUserId(targetUserId);
            if (user.isNull())
                return fail(EngineErrorText::userNotFound(targetUserId));
            // The password changed while the current one was checked against the older form.
            if (!skipsCurrent && user.passwordHash() != checked)
                return fail(mismatch);
            // The new password is known to be valid at this point, so an empty hash can only mean
            // that the hashing failed.
            if (outcome.newPasswordHash.isEmpty())
                return fail(QStringLiteral("Cannot set user password"));
            user.setPasswordHash(outcome.newPasswordHash);
            // Here the properties are copied, changed and set back. The flag is cleared with each
            // password change, also when an admin makes it for somebody else.
            UserProperties properties = user.properties();
            properties.setIsUserForcedToChangeItsPassword(false);
            user.setProperties(properties);
            user.setLastModifiedUtcMillis(currentUtcMillis());
            users->updateUser(user);
            finalize(new SetUserPasswordResponse(m_request.requestId(), ResponseError(), targetUserId));
        });
}

// The response is built from the request id alone, so an unknown user shows up in the server's log
// and not in the answer.
Response* SetUserProfileFieldsRequestHandler::handle()
{
    UserEngine* users = korvelServer()->engine()->userEngine();
    User user = users->findUserByUserId(m_request.userId());
    if (user.isNull()) {
        qCritical().noquote() << EngineErrorText::userNotFound(m_request.userId());
        return new SetUserProfileFieldsResponse(m_request.requestId());
    }
    const UserProperties& fields = m_request.userProfileFields();
    // Starts from the stored properties and overwrites only the profile fields, so the others,
    // such as the flag that forces a password change, keep their values whatever the request
    // contains. A field left empty in the request is still copied and empties the stored one.
    UserProperties properties = user.properties();
    properties.setTitle(fields.title());
    properties.setFirstName(fields.firstName());
    properties.setMiddleName(fields.middleName());
    properties.setLastName(fields.lastName());
    properties.setNickname(fields.nickname());
    properties.setDateOfBirth(fields.dateOfBirth());
    properties.setJobTitle(fields.jobTitle());
    properties.setJobDepartment(fields.jobDepartment());
    properties.setJobDescription(fields.jobDescription());
    properties.setPhoneNumbers(fields.phoneNumbers());
    properties.setSocialProfileUrls(fields.socialProfileUrls());
    properties.setPostalAddresses(fields.postalAddresses());
    properties.setEmailAddress(fields.emailAddress());
    user.setProperties(properties);
    user.setLastModifiedUtcMillis(currentUtcMillis());
    users->updateUser(user);
    return new SetUserProfileFieldsResponse(m_request.requestId());
}

Response* SetUserAdminRoleRequestHandler::handle()
{
    UserEngine* users = korvelServer()->engine()->userEngine();
    User user = users->findUserByUserId(m_request.userId());
    if (user.isNull())
        return new SetUserAdminRoleResponse(m_request.requestId(),
                                            commonError(EngineErrorText::userNotFound(m_request.userId())));
    user.setIsAdmin(m_request.isAdmin());
    user.setLastModifiedUtcMillis(currentUtcMillis());
    users->updateUser(user);
    return new SetUserAdminRoleResponse(m_request.requestId());
}

// The status number is checked before the user is looked up, so a number outside the table is
// refused for an unknown user too.
Response* SetUserStatusRequestHandler::handle()
{
    if (hasOutOfTableEnumeration(m_request))
        return new SetUserStatusResponse(m_request.requestId(), outOfTableEnumerationError(m_request.type()));
    UserEngine* users = korvelServer()->engine()->userEngine();
    User user = users->findUserByUserId(m_request.userId());
    if (user.isNull())
        return new SetUserStatusResponse(m_request.requestId(),
                                         commonError(EngineErrorText::userNotFound(m_request.userId())));
    user.setStatus(m_request.userStatus());
    user.setLastModifiedUtcMillis(currentUtcMillis());
    users->updateUser(user);
    return new SetUserStatusResponse(m_request.requestId());
}

// Empty picture data is the way to remove a picture. The user engine is asked only whether the
// user exists; the user is not written back here, so this handler does not stamp its last-modified
// time.
client_server_protocol::Response* SetUserPictureRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    if (engine->userEngine()->findUserByUserId(m_request.userId()).isNull())
        return new client_server_protocol::SetUserPictureResponse(
            m_request.requestId(),
            client_server_protocol::ResponseError::commonError(EngineErrorText::userNotFound(m_request.userId())));
    if (m_request.userPictureData().isEmpty())
        engine->userPictureEngine()->deleteUserPicture(m_request.userId());
    else
        engine->userPictureEngine()->setUserPicture(m_request.userId(), m_request.userPictureData(),
                                                    m_request.userPictureProperties());
    return new client_server_protocol::SetUserPictureResponse(m_request.requestId());
}

} // namespace network_message_processor_impl

#include "moc_UserAdministrationRequestHandlers.cpp"
