/*
 * Sends a request id followed by a list of user ids. The ids are held as a set and travel as a
 * plain list, so fromArgs rebuilds the set from whatever order arrives; a failed read is logged
 * and gives the null request.
 */
#include "UserThumbnailsRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
UserThumbnailsRequest UserThumbnailsRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QList<qint64> userIds = reader.readInt64List();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::UserThumbnailsRequest, args);
        return UserThumbnailsRequest();
    }
    // Repeated ids collapse here: 7, 3, 7 from the wire becomes the set 3, 7.
    return UserThumbnailsRequest(requestId, FlatSet<qint64>(userIds));
}

ArgList UserThumbnailsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userIds.values());
    return args;
}

QString UserThumbnailsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userIds.size()", m_userIds.size());
    return builder.toString();
}
}
