/*
 * Makes a random token for the target user, stores its digest in the server's token set and
 * returns the token itself. The set is saved before the response is built, so the client receives
 * a token the server already knows.
 */
#include "RenewWebApiAccessTokenRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/RenewWebApiAccessTokenResponse.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/WebApiAccessTokens.h>
#include <qtaux_core/prime/RandomUtil.h>

#include <QCryptographicHash>
#include <QDebug>

namespace network_message_processor_impl
{

namespace
{
// In bytes: 16 bytes are 128 random bits.
constexpr int TokenSize = 16;
}

client_server_protocol::Response* RenewWebApiAccessTokenRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const User target = engine->userEngine()->findUserByUserId(m_request.targetUserId());
    // An unknown user is answered with an empty token and a warning in the log; the stored set is
    // not touched.
    if (target.isNull()) {
        qWarning().noquote() << EngineErrorText::userNotFound(m_request.targetUserId());
        return new client_server_protocol::RenewWebApiAccessTokenResponse(m_request.requestId(), QByteArray());
    }
    // The set is one server property, read whole and written back whole. The insert below changes
    // only this local set until setWebApiAccessTokens stores it.
    WebApiAccessTokens tokens = engine->serverPropertyEngine()->webApiAccessTokens();
    const QByteArray token = RandomUtil::randomBytes(TokenSize);
    // No expiry is 0 or less: kept as -1.
    const qint64 expiry = m_request.expireUtcInMillis() > 0 ? m_request.expireUtcInMillis() : -1;
    // The 20-byte digest cannot be turned back into the token, so a lost token can only be
    // replaced by a new one.
    tokens.insert(WebApiAccessToken(target.userId(), expiry, QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
    engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
    return new client_server_protocol::RenewWebApiAccessTokenResponse(m_request.requestId(), token);
}

KORVEL_REQUEST_HANDLER(RenewWebApiAccessTokenRequest)

} // namespace network_message_processor_impl
