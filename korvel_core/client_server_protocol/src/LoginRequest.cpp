/*
 * Carries the login name and password with details of the client: its type, device token and
 * signing flag. Writing produces all six elements, while reading also accepts shorter lists,
 * filling the absent trailing fields with the starting values below. A list that does not read
 * gives the null request.
 */
#include "LoginRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
LoginRequest::LoginRequest()
    : Request(NetworkMessageType::LoginRequest)
{
}

LoginRequest::LoginRequest(int requestId, const QString& userName, const QString& password, ClientType clientType,
                           const QString& clientDeviceToken, bool isClientSignedByProductionCertificate)
    : Request(NetworkMessageType::LoginRequest, requestId)
    , m_userName(userName)
    , m_password(password)
    , m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
{
}

LoginRequest LoginRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString userName;
    QString password;
    qint8 clientTypeValue = ClientType::Unknown;
    QString clientDeviceToken;
    // Used when the list has no sixth element. It differs from the null request, whose flag is
    // false.
    bool isSignedByProductionCertificate = true;
    // Name and password are required. Three or four elements leave the type Unknown and the token
    // empty; five supply both; six supply the flag too. An element that is counted but has the
    // wrong type fails the whole list, rather than falling back to its default.
    const bool isRight = args.read(0, &requestId) && args.read(1, &userName) && args.read(2, &password)
        && (args.count() < 5 || (args.read(3, &clientTypeValue) && args.read(4, &clientDeviceToken)))
        && (args.count() < 6 || args.read(5, &isSignedByProductionCertificate));
    if (!isRight) {
        logWrongArgs(NetworkMessageType::LoginRequest, args);
        return LoginRequest();
    }
    return LoginRequest(requestId, userName, password, ClientType::fromInt(clientTypeValue), clientDeviceToken,
                        isSignedByProductionCertificate);
}

ArgList LoginRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userName);
    args.append(m_password);
    args.append(m_clientType.intValue());
    args.append(m_clientDeviceToken);
    args.append(m_isClientSignedByProductionCertificate);
    return args;
}

QString LoginRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    // The password has no entry here, and the token appears below by size only; keep both out of
    // this text.
    builder.add("m_userName", m_userName);
    builder.add("m_clientType.name()", m_clientType.name());
    builder.add("m_clientDeviceToken.size()", m_clientDeviceToken.size());
    builder.add("m_isClientSignedByProductionCertificate", m_isClientSignedByProductionCertificate);
    return builder.toString();
}
}
