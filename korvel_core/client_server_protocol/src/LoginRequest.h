#pragma once

// Logs a user in with name and password and says what kind of client it is. The password travels
// in plain text inside the (TLS) connection; neither it nor the device token is ever shown: the
// debug text leaves the password out and shows the token's length, and a wrong list is logged by
// its shape (the catalogue marks this type SecretArgs).

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/ClientType.h>

namespace client_server_protocol
{
class LoginRequest : public Request
{
public:
    // Client type Unknown, empty token, not signed by the production certificate.
    LoginRequest();
    LoginRequest(int requestId, const QString& userName, const QString& password, ClientType clientType,
                 const QString& clientDeviceToken, bool isClientSignedByProductionCertificate);

    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    ClientType clientType() const { return m_clientType; }
    // The mobile device's push token; empty when the client has none.
    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    // Chooses the production or the sandbox push endpoint for the session.
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }

    // By index: the client type and token are read as a pair only from five or more elements (a
    // fourth element alone is ignored), the production flag only from six, true when absent.
    static LoginRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_password;
    ClientType m_clientType = ClientType::Unknown;
    QString m_clientDeviceToken;
    bool m_isClientSignedByProductionCertificate = false;
};

KORVEL_NETWORK_MESSAGE_CLASS(LoginRequest)
}
