#pragma once

// Sets the meeting time of a message and marks it read by the requester
// (updateTextMessageProperty).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetMeetingDateTimeDurationRequest.h>

namespace network_message_processor_impl
{

class SetMeetingDateTimeDurationRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetMeetingDateTimeDurationRequestHandler(
        const client_server_protocol::SetMeetingDateTimeDurationRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetMeetingDateTimeDurationRequest m_request;
};

} // namespace network_message_processor_impl
