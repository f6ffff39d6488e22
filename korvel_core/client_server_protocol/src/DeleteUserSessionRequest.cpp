/*
 * Moves a session deletion request to and from its argument list, naming the session by a hash in
 * raw bytes. Parsing goes through a sequential reader instead of fixed indexes, so the order of
 * the reads has to match the order of the appends in toArgs.
 */
#include "DeleteUserSessionRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
DeleteUserSessionRequest::DeleteUserSessionRequest()
    : Request(NetworkMessageType::DeleteUserSessionRequest)
{
}

DeleteUserSessionRequest::DeleteUserSessionRequest(int requestId, const QByteArray& userSessionIdHash)
    : Request(NetworkMessageType::DeleteUserSessionRequest, requestId)
    , m_userSessionIdHash(userSessionIdHash)
{
}

DeleteUserSessionRequest DeleteUserSessionRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray userSessionIdHash = reader.readByteArray();
    // One check covers both reads, so neither value may be used before it.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DeleteUserSessionRequest();
    }
    return DeleteUserSessionRequest(requestId, userSessionIdHash);
}

ArgList DeleteUserSessionRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userSessionIdHash);
    return args;
}

QString DeleteUserSessionRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    // Hex digits are plain ASCII, so the Latin-1 conversion loses nothing: bytes 0A FF show as
    // 0aff.
    builder.add("userSessionIdHash", QString::fromLatin1(m_userSessionIdHash.toHex()));
    return builder.toString();
}
}
