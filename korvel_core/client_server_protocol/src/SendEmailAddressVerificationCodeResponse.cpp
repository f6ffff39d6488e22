/*
 * Turns the outcome of a verification code request into an argument list and back. The list holds
 * three arguments in fixed order: request id, outcome number, error text. toArgs writes that order
 * and fromArgs reads it by position, so the two change together. A ResponseError given at
 * construction reaches toString but not toArgs.
 */
#include "SendEmailAddressVerificationCodeResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
// The null form, which fromArgs returns for a list it cannot read.
SendEmailAddressVerificationCodeResponse::SendEmailAddressVerificationCodeResponse()
    : Response(NetworkMessageType::SendEmailAddressVerificationCodeResponse)
{
}

// Passes an empty ResponseError to the base, because here the outcome travels in the two fields;
// fromArgs builds its result through this constructor too.
SendEmailAddressVerificationCodeResponse::SendEmailAddressVerificationCodeResponse(
    int requestId, SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError,
    const QString& errorString)
    : Response(NetworkMessageType::SendEmailAddressVerificationCodeResponse, requestId, ResponseError())
    , m_sendEmailAddressVerificationCodeError(sendEmailAddressVerificationCodeError)
    , m_errorString(errorString)
{
}

SendEmailAddressVerificationCodeResponse::SendEmailAddressVerificationCodeResponse(int requestId,
                                                                                   const ResponseError& error)
    : Response(NetworkMessageType::SendEmailAddressVerificationCodeResponse, requestId, error)
{
}

SendEmailAddressVerificationCodeResponse SendEmailAddressVerificationCodeResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint8 errorValue = reader.readInt8();
    const QString errorString = reader.readString();
    // One check after the three reads is enough, since the reader remembers a failed read; none of
    // the values is used before it.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::SendEmailAddressVerificationCodeResponse, args);
        return SendEmailAddressVerificationCodeResponse();
    }
    return SendEmailAddressVerificationCodeResponse(
        requestId, SendEmailAddressVerificationCodeError::fromInt(errorValue), errorString);
}

ArgList SendEmailAddressVerificationCodeResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // The outcome goes out as the one-byte integer that fromArgs takes with readInt8; a wider type
    // here would no longer match that read.
    args.append(m_sendEmailAddressVerificationCodeError.intValue());
    args.append(m_errorString);
    return args;
}

QString SendEmailAddressVerificationCodeResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_sendEmailAddressVerificationCodeError.name()", m_sendEmailAddressVerificationCodeError.name());
    builder.add("m_errorString", m_errorString);
    return builder.toString();
}
}
