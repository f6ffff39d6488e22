#pragma once

// Server to the user's and the room peers' connections: the user's merged intercom summary, whole.
// Each peer set travels as its room ids, ascending without repeats; a received list is normalised
// so, and the summary read is never null (its null flag does not travel).

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserIntercomSummary.h>

namespace client_server_protocol
{
namespace message_fields
{
// The summary as five elements: Int64 user id, then the four peer sets as Int64List room ids.
struct IntercomSummaryElements : Plain
{
    static constexpr int kWidth = 5;
    static bool read(const ArgList& args, qint64 index, UserIntercomSummary* out);
    static void write(ArgList& args, const UserIntercomSummary& summary);
};
}

#define KORVEL_FIELDS_UserIntercomSummaryUpdatedEvent(F) \
    F(UserIntercomSummary, userIntercomSummary, {}, IntercomSummaryElements)
KORVEL_EVENT_CLASS(UserIntercomSummaryUpdatedEvent)
}
