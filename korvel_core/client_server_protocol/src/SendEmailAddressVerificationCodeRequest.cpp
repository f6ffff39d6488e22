/*
 * Carries the user name and e-mail address for which a verification code is asked, as the list
 * [request id, user name, e-mail address]. Reading goes through an ArgReader, so failures are
 * checked once at the end and not per element. Neither text is checked for form or emptiness here.
 */
#include "SendEmailAddressVerificationCodeRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SendEmailAddressVerificationCodeRequest::SendEmailAddressVerificationCodeRequest()
    : Request(NetworkMessageType::SendEmailAddressVerificationCodeRequest)
{
}

SendEmailAddressVerificationCodeRequest::SendEmailAddressVerificationCodeRequest(int requestId,
                                                                                 const QString& userName,
                                                                                 const QString& emailAddress)
    : Request(NetworkMessageType::SendEmailAddressVerificationCodeRequest, requestId)
    , m_userName(userName)
    , m_emailAddress(emailAddress)
{
}

SendEmailAddressVerificationCodeRequest SendEmailAddressVerificationCodeRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // Each read takes the next element, so these statements must stay in list order. Moving the
    // calls into the constructor's arguments would lose it, as C++ leaves the evaluation order of
    // arguments open.
    const qint32 requestId = reader.readInt32();
    const QString userName = reader.readString();
    const QString emailAddress = reader.readString();
    // The three values count only once this check has passed.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::SendEmailAddressVerificationCodeRequest, args);
        return SendEmailAddressVerificationCodeRequest();
    }
    return SendEmailAddressVerificationCodeRequest(requestId, userName, emailAddress);
}

ArgList SendEmailAddressVerificationCodeRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // Both fields are strings, so a swap with the next line would still parse, with name and
    // address exchanged.
    args.append(m_userName);
    args.append(m_emailAddress);
    return args;
}

QString SendEmailAddressVerificationCodeRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_userName", m_userName);
    builder.add("m_emailAddress", m_emailAddress);
    return builder.toString();
}
}
