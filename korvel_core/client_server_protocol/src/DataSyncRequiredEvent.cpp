/*
 * Represents an event without content: toArgs gives an empty list, and fromArgs ignores its
 * argument.
 */
#include "DataSyncRequiredEvent.h"

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
DataSyncRequiredEvent::DataSyncRequiredEvent(bool isNull)
    : NetworkMessage(NetworkMessageType::DataSyncRequiredEvent, isNull)
{
}

DataSyncRequiredEvent DataSyncRequiredEvent::fromArgs(const ArgList&)
{
    // Passes false for isNull explicitly, since there is no element whose reading could decide it.
    return DataSyncRequiredEvent(false);
}

ArgList DataSyncRequiredEvent::toArgs() const
{
    return ArgList();
}

QString DataSyncRequiredEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    return builder.toString();
}
}
