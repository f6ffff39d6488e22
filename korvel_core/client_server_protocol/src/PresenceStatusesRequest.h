#pragma once

// A client asks for the presence of users: the given ones, or, with no ids, every user it may see.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class PresenceStatusesRequest : public Request
{
public:
    PresenceStatusesRequest();
    PresenceStatusesRequest(int requestId, const FlatSet<qint64>& userIds);

    const FlatSet<qint64>& userIds() const { return m_userIds; }

    // The id list is read only when anything follows the request id.
    static PresenceStatusesRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    FlatSet<qint64> m_userIds;
};

KORVEL_NETWORK_MESSAGE_CLASS(PresenceStatusesRequest)
}
