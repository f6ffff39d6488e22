/*
 * Sends the presence status as a qint8 after the request id and converts the number back on
 * reading. A list that cannot be read gives the null request, while a readable number outside the
 * status table gives a request that is marked, not null.
 */
#include "SetPresenceStatusRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SetPresenceStatusRequest::SetPresenceStatusRequest()
    : Request(NetworkMessageType::SetPresenceStatusRequest)
{
}

SetPresenceStatusRequest::SetPresenceStatusRequest(int requestId, PresenceStatus presenceStatus)
    : Request(NetworkMessageType::SetPresenceStatusRequest, requestId)
    , m_presenceStatus(presenceStatus)
{
}

SetPresenceStatusRequest SetPresenceStatusRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint8 status = reader.readInt8();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::SetPresenceStatusRequest, args);
        return SetPresenceStatusRequest();
    }
    // Converted only now, so that a wrong list logs one line.
    bool outOfTable = false;
    SetPresenceStatusRequest request(requestId, enumerationFromWire<PresenceStatus>(status, &outOfTable));
    // The mark is what tells a replaced status from one the client really sent, since
    // m_presenceStatus alone looks the same in both cases.
    request.markOutOfTableEnumeration(outOfTable);
    return request;
}

// Writes the converted status, so neither the mark nor the original number of an out-of-table
// status survives a second packing.
ArgList SetPresenceStatusRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(qint8(m_presenceStatus.intValue()));
    return args;
}

QString SetPresenceStatusRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_presenceStatus.name()", m_presenceStatus.name());
    return builder.toString();
}
}
