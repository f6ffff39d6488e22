/*
 * Flattens a map of thumbnails into an argument list and rebuilds it. After the request id and the
 * count, each map entry takes two consecutive elements, so n entries give 2 + 2n elements.
 * fromArgs collects the pairs in a local map and builds the response only if every counted pair
 * was read; otherwise it logs the list and returns the null response.
 */
#include "UserThumbnailsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
UserThumbnailsResponse::UserThumbnailsResponse()
    : Response(NetworkMessageType::UserThumbnailsResponse)
{
}

UserThumbnailsResponse::UserThumbnailsResponse(int requestId, const QMap<qint64, QByteArray>& userThumbnails)
    : Response(NetworkMessageType::UserThumbnailsResponse, requestId, ResponseError())
    , m_userThumbnails(userThumbnails)
{
}

UserThumbnailsResponse::UserThumbnailsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UserThumbnailsResponse, requestId, error)
{
}

UserThumbnailsResponse UserThumbnailsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint32 count = 0;
    // If either read fails, ok is false and the loop below does not run, so the failure goes
    // straight to the refusal.
    bool ok = args.read(0, &requestId) && args.read(1, &count);
    QMap<qint64, QByteArray> userThumbnails;
    // The count comes from outside: the reads stop at the first missing pair, so a huge count
    // costs no more than the list holds.
    for (qint64 i = 0; ok && i < count; ++i) {
        qint64 userId = 0;
        QByteArray thumbnail;
        // Pairs start after the two leading elements: pair 0 is at indexes 2 and 3, pair 1 at 4
        // and 5. The 64-bit i keeps this arithmetic from overflowing for a count near the qint32
        // maximum.
        ok = args.read(2 + 2 * i, &userId) && args.read(3 + 2 * i, &thumbnail);
        if (ok)
            userThumbnails.insert(userId, thumbnail);
    }
    if (!ok) {
        logWrongArgs(NetworkMessageType::UserThumbnailsResponse, args);
        return UserThumbnailsResponse();
    }
    return UserThumbnailsResponse(requestId, userThumbnails);
}

ArgList UserThumbnailsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(qint32(m_userThumbnails.size()));
    for (auto it = m_userThumbnails.cbegin(); it != m_userThumbnails.cend(); ++it) {
        args.append(it.key());
        args.append(it.value());
    }
    return args;
}

QString UserThumbnailsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_userThumbnails.count()", m_userThumbnails.count());
    return builder.toString();
}
}
