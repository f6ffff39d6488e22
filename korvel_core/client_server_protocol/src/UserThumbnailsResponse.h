#pragma once

// The answer to a UserThumbnailsRequest: a thumbnail per user id asked for. On the wire a count,
// then id and bytes pairs in ascending id. No error on the wire; never compressed. A count of 0 or
// less is an empty map, fewer pairs than counted make the list wrong, and of two pairs of one id
// the later one is kept.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <QMap>

namespace client_server_protocol
{
class UserThumbnailsResponse : public Response
{
public:
    UserThumbnailsResponse();
    UserThumbnailsResponse(int requestId, const QMap<qint64, QByteArray>& userThumbnails);
    // The error stays in memory, it is never written.
    UserThumbnailsResponse(int requestId, const ResponseError& error);

    const QMap<qint64, QByteArray>& userThumbnails() const { return m_userThumbnails; }

    static UserThumbnailsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QMap<qint64, QByteArray> m_userThumbnails;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserThumbnailsResponse)
}
