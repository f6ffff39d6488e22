/*
 * Each command first checks its input against the validators or the engine, logs a warning and
 * returns false at the first refusal, and writes through the user engine as its last step, so a
 * refused command has written nothing itself. The password text serves the checks alone; what gets
 * stored is the form handed to the constructor, so both must stem from the same command line.
 */
#include "CommandLineArgsHandler.h"

#include <engine/Engine.h>
#include <engine/EngineUserNameLookup.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/User.h>

#include <qtaux_core/input_validators/KorvelUserNameInputValidator.h>
#include <qtaux_core/input_validators/PasswordInputValidator.h>

#include <QDateTime>
#include <QDebug>

CommandLineArgsHandler::CommandLineArgsHandler(const CommandLineArgs& args, const QString& storedPasswordForm)
    : m_args(args), m_storedPasswordForm(storedPasswordForm)
{
}

bool CommandLineArgsHandler::execute(Engine* engine) const
{
    // A refused creation skips the password change. With both options set and the creation done,
    // the change finds the user just created and stores the same form again.
    if (m_args.createAdmin() && !executeCreateAdminCommand(engine))
        return false;
    // With neither option set this is true, as nothing was refused.
    return !m_args.changePassword() || executeUpdateUserPasswordCommand(engine);
}

bool CommandLineArgsHandler::executeCreateAdminCommand(Engine* engine) const
{
    const QString failure = QStringLiteral("Failed to create user with admin rights. ");
    // The validator gets a pointer to this lookup, so it is a named local that outlives the
    // validation.
    const EngineUserNameLookup lookup(engine);
    const InputValidationResult nameResult = KorvelUserNameInputValidator(&lookup).validate(m_args.userName());
    if (!nameResult.isValid()) {
        qWarning() << failure + nameResult.message();
        return false;
    }
    const InputValidationResult passwordResult = PasswordInputValidator(1).validate(m_args.password());
    if (!passwordResult.isValid()) {
        qWarning() << failure + passwordResult.message();
        return false;
    }

    UserEngine* userEngine = engine->userEngine();
    UserProperties properties;
    properties.setNickname(QStringLiteral("Administrator ") + m_args.userName());
    // One clock reading serves both time arguments, so they are equal in a new user.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    userEngine->createUser(User(userEngine->nextUserId(), m_args.userName(), m_storedPasswordForm, UserStatus::Active,
                                true, properties, now, now));
    qInfo() << QStringLiteral("Admin account created. Username: ") + m_args.userName();
    return true;
}

bool CommandLineArgsHandler::executeUpdateUserPasswordCommand(Engine* engine) const
{
    // Checked before the user is looked up: a bad password for an unknown name is reported as a
    // password failure.
    const InputValidationResult passwordResult = PasswordInputValidator(1).validate(m_args.password());
    if (!passwordResult.isValid()) {
        qWarning() << QStringLiteral("Failed to update user password. ") + passwordResult.message();
        return false;
    }
    UserEngine* userEngine = engine->userEngine();
    User user = userEngine->findUserByUserName(m_args.userName());
    if (user.isNull()) {
        qWarning() << QStringLiteral("User with username: ") + m_args.userName() + QStringLiteral(" not found.");
        return false;
    }
    user.setPasswordHash(m_storedPasswordForm);
    user.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    userEngine->updateUser(user);
    qInfo() << QStringLiteral("Successfully updated password of user: ") + m_args.userName();
    return true;
}
