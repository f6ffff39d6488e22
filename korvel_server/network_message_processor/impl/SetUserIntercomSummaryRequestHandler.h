#pragma once

// Stores the requester session's intercom choices (listen, talk, watch video, stream video),
// each reduced to the rooms where that direction is permitted; the session tells the intercom
// summary manager. Rooms not permitted are dropped silently. No error in every case; a vanished
// session changes nothing.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetUserIntercomSummaryRequest.h>

namespace network_message_processor_impl
{

class SetUserIntercomSummaryRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserIntercomSummaryRequestHandler(const client_server_protocol::SetUserIntercomSummaryRequest& request)
        : m_request(request)
    {
    }

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserIntercomSummaryRequest m_request;
};

} // namespace network_message_processor_impl
