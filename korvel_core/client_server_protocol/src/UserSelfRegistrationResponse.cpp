/*
 * Carries the outcome of a registration as two arguments, the request id and the outcome's number.
 * toArgs and fromArgs must agree on that order and on the width of the number, which is read as a
 * qint8. A list that cannot be read gives the default-constructed response.
 */
#include "UserSelfRegistrationResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
UserSelfRegistrationResponse::UserSelfRegistrationResponse()
    : Response(NetworkMessageType::UserSelfRegistrationResponse)
{
}

UserSelfRegistrationResponse::UserSelfRegistrationResponse(int requestId,
                                                           UserSelfRegistrationError userSelfRegistrationError)
    : Response(NetworkMessageType::UserSelfRegistrationResponse, requestId, ResponseError())
    , m_userSelfRegistrationError(userSelfRegistrationError)
{
}

// The given error goes to the base class alone; m_userSelfRegistrationError keeps its default, and
// that default is what toArgs writes.
UserSelfRegistrationResponse::UserSelfRegistrationResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UserSelfRegistrationResponse, requestId, error)
{
}

UserSelfRegistrationResponse UserSelfRegistrationResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint8 errorValue = reader.readInt8();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::UserSelfRegistrationResponse, args);
        return UserSelfRegistrationResponse();
    }
    // The number is mapped, not cast: 3 becomes InvalidPassword, while an unlisted 9 becomes
    // UnspecifiedError and still yields a normal response with its request id.
    return UserSelfRegistrationResponse(requestId, UserSelfRegistrationError::fromInt(errorValue));
}

ArgList UserSelfRegistrationResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userSelfRegistrationError.intValue());
    return args;
}

QString UserSelfRegistrationResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_userSelfRegistrationError.name()", m_userSelfRegistrationError.name());
    return builder.toString();
}
}
