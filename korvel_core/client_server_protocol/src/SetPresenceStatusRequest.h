#pragma once

// The presence status that the user chose at the requesting session. A number outside the table
// reads as "Undefined" and leaves the request valid, with the out-of-table mark: request
// processing refuses such a request rather than apply the fallback.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/PresenceStatus.h>

namespace client_server_protocol
{
class SetPresenceStatusRequest : public Request, public OutOfTableEnumerationMark
{
public:
    SetPresenceStatusRequest();
    SetPresenceStatusRequest(int requestId, PresenceStatus presenceStatus);

    PresenceStatus presenceStatus() const { return m_presenceStatus; }

    static SetPresenceStatusRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    PresenceStatus m_presenceStatus = PresenceStatus::Undefined;
};

#define KORVEL_FIELDS_SetPresenceStatusResponse(F)
KORVEL_RESPONSE_CLASS(SetPresenceStatusResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetPresenceStatusRequest)
}
