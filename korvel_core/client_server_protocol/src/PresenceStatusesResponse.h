#pragma once

// The final presence status of each user asked about, as packed 9-byte records (user id, status
// byte). Its argument list carries no error: a parsed one holds NoError. The records never make a
// list wrong: a short tail is dropped, an unknown status reads as "Undefined", a repeated user
// keeps its later record.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/PresenceStatus.h>

#include <QMap>

namespace client_server_protocol
{
class PresenceStatusesResponse : public Response
{
public:
    PresenceStatusesResponse();
    // An empty map; the error stays in memory, it is never written.
    PresenceStatusesResponse(int requestId, const ResponseError& error);
    PresenceStatusesResponse(int requestId, const QMap<qint64, PresenceStatus>& presenceStatuses);

    const QMap<qint64, PresenceStatus>& presenceStatuses() const { return m_presenceStatuses; }

    static PresenceStatusesResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

    // "{3:Available, 7:Away}", shared with PresenceStatusChangedEvent.
    static QString presenceStatusesText(const QMap<qint64, PresenceStatus>& presenceStatuses);

private:
    QMap<qint64, PresenceStatus> m_presenceStatuses;
};

KORVEL_NETWORK_MESSAGE_CLASS(PresenceStatusesResponse)
}
