/*
 * Carries a registration as five arguments in a fixed order: request id, user name, password,
 * e-mail address and verification code. toArgs writes them and fromArgs reads them back by
 * position, so a field added to one needs the same place in the other. A list that cannot be read
 * becomes a default-constructed request.
 */
#include "UserSelfRegistrationRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
UserSelfRegistrationRequest::UserSelfRegistrationRequest()
    : Request(NetworkMessageType::UserSelfRegistrationRequest)
{
}

UserSelfRegistrationRequest::UserSelfRegistrationRequest(int requestId, const QString& userName,
                                                         const QString& password, const QString& emailAddress,
                                                         const QString& verificationCode)
    : Request(NetworkMessageType::UserSelfRegistrationRequest, requestId)
    , m_userName(userName)
    , m_password(password)
    , m_emailAddress(emailAddress)
    , m_verificationCode(verificationCode)
{
}

UserSelfRegistrationRequest UserSelfRegistrationRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // The four strings share one type, so swapping two of these reads would raise no error; it
    // could, for instance, put the password into m_userName, which toString prints in full.
    const qint32 requestId = reader.readInt32();
    const QString userName = reader.readString();
    const QString password = reader.readString();
    const QString emailAddress = reader.readString();
    const QString verificationCode = reader.readString();
    // One check covers all five reads, so none of the values may be used before it.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::UserSelfRegistrationRequest, args);
        return UserSelfRegistrationRequest();
    }
    return UserSelfRegistrationRequest(requestId, userName, password, emailAddress, verificationCode);
}

ArgList UserSelfRegistrationRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userName);
    args.append(m_password);
    args.append(m_emailAddress);
    args.append(m_verificationCode);
    return args;
}

QString UserSelfRegistrationRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_userName", m_userName);
    builder.add("m_password.size()", m_password.size());
    builder.add("m_emailAddress", m_emailAddress);
    return builder.toString();
}
}
