/*
 * Carries the outcome of a login: status, session id, user id and cloud flag. The first two follow
 * the request id and are required, and the last two are optional when reading, though toArgs
 * writes them all. An error given to the constructor is not written, so the status has to tell the
 * client about a failure.
 */
#include "LoginResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
LoginResponse::LoginResponse()
    : Response(NetworkMessageType::LoginResponse)
{
}

LoginResponse::LoginResponse(int requestId, LoginResponseStatus status, const QByteArray& userSessionId,
                             qint64 userId, bool isCloudModeEnabled)
    : Response(NetworkMessageType::LoginResponse, requestId, ResponseError())
    , m_status(status)
    , m_userSessionId(userSessionId)
    , m_userId(userId)
    , m_isCloudModeEnabled(isCloudModeEnabled)
{
}

LoginResponse::LoginResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::LoginResponse, requestId, error)
{
}

LoginResponse LoginResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint8 statusValue = reader.readInt8();
    const QByteArray userSessionId = reader.readByteArray();
    // Stands for an absent user id; the null response holds 0 instead.
    qint64 userId = -1;
    bool isCloudModeEnabled = false;
    // The flag is looked for only after a user id, as the order is positional. Three elements give
    // -1 and false, a fourth of 42 gives user 42 and false, and a fifth sets the flag.
    if (reader.hasNext()) {
        userId = reader.readInt64();
        if (reader.hasNext())
            isCloudModeEnabled = reader.readBool();
    }
    // Checked once after all the reads, so no value read above may be used before this point.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::LoginResponse, args);
        return LoginResponse();
    }
    return LoginResponse(requestId, LoginResponseStatus::fromInt(statusValue), userSessionId, userId,
                         isCloudModeEnabled);
}

ArgList LoginResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_status.intValue());
    args.append(m_userSessionId);
    args.append(m_userId);
    args.append(m_isCloudModeEnabled);
    return args;
}

QString LoginResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_status.name()", m_status.name());
    // The label names the id but the value is its length, which keeps the session secret out of
    // logs.
    builder.add("m_userSessionId", m_userSessionId.size());
    builder.add("m_userId", m_userId);
    builder.add("m_isCloudModeEnabled", m_isCloudModeEnabled);
    return builder.toString();
}
}
