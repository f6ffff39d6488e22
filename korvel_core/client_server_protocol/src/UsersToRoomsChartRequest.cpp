/*
 * Sends the request id and the checksum of the client's chart as two elements and reads them back
 * in that order. fromArgs logs a list in which either read fails and returns the null request.
 */
#include "UsersToRoomsChartRequest.h"

namespace client_server_protocol
{
UsersToRoomsChartRequest UsersToRoomsChartRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray checksum;
    // The checksum's length and content are not examined here; it is passed on as read.
    if (!args.read(0, &requestId) || !args.read(1, &checksum)) {
        logWrongArgs(NetworkMessageType::UsersToRoomsChartRequest, args);
        return UsersToRoomsChartRequest();
    }
    return UsersToRoomsChartRequest(requestId, checksum);
}

ArgList UsersToRoomsChartRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_slaveChartChecksum);
    return args;
}

QString UsersToRoomsChartRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_slaveChartChecksum", QString::fromLatin1(m_slaveChartChecksum.toHex()));
    return builder.toString();
}
}
