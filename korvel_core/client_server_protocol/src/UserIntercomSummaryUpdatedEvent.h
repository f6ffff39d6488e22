#pragma once

// Server to the user's and the room peers' connections: the user's merged intercom summary, whole.
// Each peer set travels as its room ids, ascending without repeats; a received list is normalised
// so, and the summary read is never null (its null flag does not travel).

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

#include <persistent_data_entities/UserIntercomSummary.h>

namespace client_server_protocol
{
class UserIntercomSummaryUpdatedEvent : public NetworkMessage
{
public:
    UserIntercomSummaryUpdatedEvent();
    explicit UserIntercomSummaryUpdatedEvent(const UserIntercomSummary& userIntercomSummary);

    const UserIntercomSummary& userIntercomSummary() const { return m_userIntercomSummary; }

    static UserIntercomSummaryUpdatedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserIntercomSummary m_userIntercomSummary;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserIntercomSummaryUpdatedEvent)
}
