#pragma once

// Asks for the thumbnails of the pictures of several users. The ids are a set: sorted and each once.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class UserThumbnailsRequest : public Request
{
public:
    UserThumbnailsRequest() : Request(NetworkMessageType::UserThumbnailsRequest) {}
    UserThumbnailsRequest(int requestId, const FlatSet<qint64>& userIds)
        : Request(NetworkMessageType::UserThumbnailsRequest, requestId), m_userIds(userIds)
    {
    }

    const FlatSet<qint64>& userIds() const { return m_userIds; }

    static UserThumbnailsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // The number of ids, without the request id.
    QString toString() const override;

private:
    FlatSet<qint64> m_userIds;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserThumbnailsRequest)
}
