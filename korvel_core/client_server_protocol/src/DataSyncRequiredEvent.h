#pragma once

// Server to client: data the client caches changed in a way the change events do not cover (an
// import of users, say), so it must synchronise again. No fields; any argument list reads as the
// non-null event, without a log line. Shown as "DataSyncRequiredEvent[]".

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DataSyncRequiredEvent(F)
KORVEL_FIELDLESS_EVENT_CLASS(DataSyncRequiredEvent)
}
