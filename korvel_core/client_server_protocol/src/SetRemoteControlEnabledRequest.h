#pragma once

// The user who shares a screen in a room names the users who may control it; the list replaces the
// earlier grant, and an empty one withdraws it. The debug text names its null flag "isNull()", an
// ordinary entry, and prints the ids between "[" and "]".

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class SetRemoteControlEnabledRequest : public Request
{
public:
    SetRemoteControlEnabledRequest();
    SetRemoteControlEnabledRequest(int requestId, qint64 roomId, const FlatSet<qint64>& enabledUserIds);

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& enabledUserIds() const { return m_enabledUserIds; }

    static SetRemoteControlEnabledRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = -1;
    FlatSet<qint64> m_enabledUserIds;
};

#define KORVEL_FIELDS_SetRemoteControlEnabledResponse(F)
KORVEL_RESPONSE_CLASS(SetRemoteControlEnabledResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetRemoteControlEnabledRequest)
}
