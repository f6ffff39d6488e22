/*
 * Turns the request into a positional argument list and back: request id, user name, address,
 * verification code. The list carries no field names, so toArgs and fromArgs must keep the same
 * order and types, and a change to one needs the same change in the other. A list that does not
 * parse is logged and comes back as the default-constructed request, so a caller has to test for
 * that before using the fields.
 */
#include "CheckEmailAddressVerificationCodeRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
CheckEmailAddressVerificationCodeRequest::CheckEmailAddressVerificationCodeRequest()
    : Request(NetworkMessageType::CheckEmailAddressVerificationCodeRequest)
{
}

CheckEmailAddressVerificationCodeRequest::CheckEmailAddressVerificationCodeRequest(int requestId,
                                                                                   const QString& userName,
                                                                                   const QString& emailAddress,
                                                                                   const QString& verificationCode)
    : Request(NetworkMessageType::CheckEmailAddressVerificationCodeRequest, requestId)
    , m_userName(userName)
    , m_emailAddress(emailAddress)
    , m_verificationCode(verificationCode)
{
}

CheckEmailAddressVerificationCodeRequest CheckEmailAddressVerificationCodeRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // The reads run without a check between them, and the one hasError() test after the last
    // covers all four. None of these values may be used before that test.
    const qint32 requestId = reader.readInt32();
    const QString userName = reader.readString();
    const QString emailAddress = reader.readString();
    const QString verificationCode = reader.readString();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::CheckEmailAddressVerificationCodeRequest, args);
        return CheckEmailAddressVerificationCodeRequest();
    }
    return CheckEmailAddressVerificationCodeRequest(requestId, userName, emailAddress, verificationCode);
}

ArgList CheckEmailAddressVerificationCodeRequest::toArgs() const
{
    ArgList args;
    // The cast fixes the element's type at 32 bits, which is what readInt32 in fromArgs asks for.
    args.append(qint32(requestId()));
    args.append(m_userName);
    args.append(m_emailAddress);
    args.append(m_verificationCode);
    return args;
}

QString CheckEmailAddressVerificationCodeRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_userName", m_userName);
    builder.add("m_emailAddress", m_emailAddress);
    return builder.toString();
}
}
