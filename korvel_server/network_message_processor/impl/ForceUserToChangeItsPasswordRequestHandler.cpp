/*
 * Resets a password in two steps around a slow hash. start() checks the account on the main
 * thread, makes the temporary password and sends the hashing to the pool; the result is queued
 * back to store(), which checks again, updates the user and answers. The plain password travels
 * inside the lambdas and is not kept in a field.
 */
#include "ForceUserToChangeItsPasswordRequestHandler.h"

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <qtaux_core/prime/RandomUtil.h>

#include <QDateTime>
#include <QThreadPool>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

// Shared by both steps so they apply the same conditions. It uses m_server unchecked, so callers
// must have made sure it is set.
Response* ForceUserToChangeItsPasswordRequestHandler::refusal()
{
    const auto refuse = [this](const QString& text) {
        return new ForceUserToChangeItsPasswordResponse(m_request.requestId(), ResponseError::commonError(text),
                                                        m_request.userId());
    };
    Engine* engine = m_server->engine();
    if (engine->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled())
        return refuse(QStringLiteral("User password reset is not available when using Directory Server"));
    if (engine->userEngine()->findUserByUserId(m_request.userId()).isNull())
        return refuse(EngineErrorText::userNotFound(m_request.userId()));
    return nullptr;
}

void ForceUserToChangeItsPasswordRequestHandler::start()
{
    // Kept in a guarded pointer, which turns null if the server is destroyed while the hash is
    // being made.
    m_server = korvelServer();
    if (Response* response = refusal()) {
        finalize(response);
        return;
    }
    // 16 bytes give 32 hex digits.
    const QString temporaryPassword = QString::fromLatin1(RandomUtil::randomBytes(16).toHex().toUpper());
    // Only the hash is computed on the pool thread; engine data is left to store(), which runs in
    // this object's thread.
    QThreadPool::globalInstance()->start([this, temporaryPassword] {
        const QString passwordHash = PasswordHash::make(temporaryPassword);
        // The handler lives until it answers, which only this call leads to.
        QMetaObject::invokeMethod(
            this, [this, temporaryPassword, passwordHash] { store(temporaryPassword, passwordHash); },
            Qt::QueuedConnection);
    });
}

void ForceUserToChangeItsPasswordRequestHandler::store(const QString& temporaryPassword, const QString& passwordHash)
{
    // With the server gone there is no account to change, so the handler removes itself without
    // answering.
    if (!m_server) {
        deleteLater();
        return;
    }
    // The account or the directory setting may have changed while the password was hashed.
    if (Response* response = refusal()) {
        finalize(response);
        return;
    }
    // An empty hash counts as a failed hashing; stopping here leaves the old password in force.
    if (passwordHash.isEmpty()) {
        finalize(new ForceUserToChangeItsPasswordResponse(
            m_request.requestId(), ResponseError::commonError(QStringLiteral("Cannot store the temporary password")),
            m_request.userId()));
        return;
    }
    UserEngine* users = m_server->engine()->userEngine();
    // Not null here, since refusal() has just found the same id. The fresh copy keeps changes made
    // to the user during hashing, and nothing is stored until updateUser().
    User user = users->findUserByUserId(m_request.userId());
    UserProperties properties = user.properties();
    properties.setIsUserForcedToChangeItsPassword(true);
    user.setProperties(properties);
    user.setPasswordHash(passwordHash);
    user.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    users->updateUser(user);
    finalize(new ForceUserToChangeItsPasswordResponse(m_request.requestId(), ResponseError(), m_request.userId(),
                                                      temporaryPassword));
}

} // namespace network_message_processor_impl

#include "moc_ForceUserToChangeItsPasswordRequestHandler.cpp"
