/*
 * Merges the sent SSL options with the stored key and password, tests the result and stores it.
 * Each refusal returns before the single write at the end, so a refused request leaves the stored
 * options as they were.
 */
#include "SetServerSslOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SetServerSslOptionsRequest.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <qtaux_network/SslCertificateUtil.h>

using client_server_protocol::ResponseError;
using client_server_protocol::SetServerSslOptionsResponse;

namespace network_message_processor_impl
{

client_server_protocol::Response* SetServerSslOptionsRequestHandler::handle()
{
    const auto refuse = [this](const QString& text) {
        return new SetServerSslOptionsResponse(m_request.requestId(), ResponseError::commonError(text));
    };
    if (korvelServer()->config().isCloud())
        return refuse(QStringLiteral("Setting SSL options on a cloud server doesn't make sense"));

    ServerPropertyEngine* properties = korvelServer()->engine()->serverPropertyEngine();
    // Supplies the key and password where the request leaves them out.
    const ServerSslOptions stored = properties->serverSslOptions();
    const ServerSslOptions& sent = m_request.serverSslOptions();
    // Clients never see the stored key: a blank one means "keep it", with its pass phrase.
    const bool keepKey = sent.caCertificatePrivateKey().isEmpty();
    const QString key = keepKey ? stored.caCertificatePrivateKey() : sent.caCertificatePrivateKey();
    // The flag decides here, not whether the text is empty: with the flag set, an empty password
    // replaces the stored one.
    QString password = stored.privateKeyPassword();
    if (m_request.changePrivateKeyPassword())
        password = sent.privateKeyPassword();

    // With the CA certificate switched off no check runs, and the fields are stored even if empty.
    if (sent.isUseCaCertificateForSsl()) {
        if (sent.caCertificateInPem().isEmpty())
            return refuse(QStringLiteral("SSL Certificate is empty"));
        // Empty only if neither the request nor the store has a key.
        if (key.isEmpty())
            return refuse(QStringLiteral("SSL Private Key is empty"));
        QStringList errors;
        // A trial load with the merged key and password; the loaded certificate is only tested for
        // null. Two errors "a" and "b" reach the client as "a; b".
        const SslCertificate loaded = SslCertificateUtil::loadKeyAndCertificate(
            sent.caCertificateInPem().toUtf8(), key.toUtf8(), password.toUtf8(), &errors);
        if (loaded.isNull())
            return refuse(errors.join(QStringLiteral("; ")));
    }
    properties->setServerSslOptions(ServerSslOptions(sent.isUseCaCertificateForSsl(), sent.caCertificateInPem(), key, password));
    return new SetServerSslOptionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetServerSslOptionsRequest)

} // namespace network_message_processor_impl
