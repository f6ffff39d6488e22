#pragma once

// One intercom summary per user who shares a room with the requester: groups of five (Int64 user,
// four Int64List room sets) after the request id, to the end of the list, with no error on the
// wire. A list without its request id, or with an incomplete group, is wrong.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/UserIntercomSummary.h>

#include <QList>

namespace client_server_protocol
{
class UserIntercomSummariesResponse : public Response
{
public:
    UserIntercomSummariesResponse();
    // No summaries; the error stays in memory, it is never written.
    UserIntercomSummariesResponse(int requestId, const ResponseError& error);
    UserIntercomSummariesResponse(int requestId, const QList<UserIntercomSummary>& userIntercomSummaries);

    const QList<UserIntercomSummary>& userIntercomSummaries() const { return m_userIntercomSummaries; }

    // The room sets come sorted and without repeats.
    static UserIntercomSummariesResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QList<UserIntercomSummary> m_userIntercomSummaries;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserIntercomSummariesResponse)
}
