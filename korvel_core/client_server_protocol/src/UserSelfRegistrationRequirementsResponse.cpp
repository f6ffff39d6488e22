/*
 * Carries two yes-or-no answers behind the id of the request they belong to. toArgs writes id,
 * enabled flag and verification flag, and fromArgs reads them in that order, then builds the
 * object through the constructor that sets an empty ResponseError. A list that cannot be read
 * gives the default-constructed response instead.
 */
#include "UserSelfRegistrationRequirementsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
UserSelfRegistrationRequirementsResponse::UserSelfRegistrationRequirementsResponse()
    : Response(NetworkMessageType::UserSelfRegistrationRequirementsResponse)
{
}

UserSelfRegistrationRequirementsResponse::UserSelfRegistrationRequirementsResponse(
    int requestId, bool isUserSelfRegistrationEnabled, bool isEmailVerificationRequired)
    : Response(NetworkMessageType::UserSelfRegistrationRequirementsResponse, requestId, ResponseError())
    , m_isUserSelfRegistrationEnabled(isUserSelfRegistrationEnabled)
    , m_isEmailVerificationRequired(isEmailVerificationRequired)
{
}

// Both flags keep their default of false, so an error response for request 7 is written as 7,
// false, false. The receiver gets the same list as for a server where registration is disabled.
UserSelfRegistrationRequirementsResponse::UserSelfRegistrationRequirementsResponse(int requestId,
                                                                                   const ResponseError& error)
    : Response(NetworkMessageType::UserSelfRegistrationRequirementsResponse, requestId, error)
{
}

UserSelfRegistrationRequirementsResponse UserSelfRegistrationRequirementsResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    // Both flags are plain bools, so exchanging these two reads or the matching appends in toArgs
    // would go unnoticed by the compiler and by the reader's error check.
    const bool isUserSelfRegistrationEnabled = reader.readBool();
    const bool isEmailVerificationRequired = reader.readBool();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::UserSelfRegistrationRequirementsResponse, args);
        return UserSelfRegistrationRequirementsResponse();
    }
    return UserSelfRegistrationRequirementsResponse(requestId, isUserSelfRegistrationEnabled,
                                                    isEmailVerificationRequired);
}

ArgList UserSelfRegistrationRequirementsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_isUserSelfRegistrationEnabled);
    args.append(m_isEmailVerificationRequired);
    return args;
}

QString UserSelfRegistrationRequirementsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_isUserSelfRegistrationEnabled", m_isUserSelfRegistrationEnabled);
    builder.add("m_isEmailVerificationRequired", m_isEmailVerificationRequired);
    return builder.toString();
}
}
