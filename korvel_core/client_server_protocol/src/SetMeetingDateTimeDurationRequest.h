#pragma once

// Sets when a meeting begins and how long it lasts. The time must be the 16-byte form of a
// DateTimeDuration: empty bytes or another length make the null message, so a meeting time cannot
// be cleared through this request.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/DateTimeDuration.h>

namespace client_server_protocol
{
class SetMeetingDateTimeDurationRequest : public Request
{
public:
    SetMeetingDateTimeDurationRequest() : Request(NetworkMessageType::SetMeetingDateTimeDurationRequest) {}
    SetMeetingDateTimeDurationRequest(int requestId, qint64 textMessageId, const DateTimeDuration& meetingDateTimeDuration)
        : Request(NetworkMessageType::SetMeetingDateTimeDurationRequest, requestId)
        , m_textMessageId(textMessageId)
        , m_meetingDateTimeDuration(meetingDateTimeDuration)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }
    const DateTimeDuration& meetingDateTimeDuration() const { return m_meetingDateTimeDuration; }

    static SetMeetingDateTimeDurationRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // No null flag: only the null message shows "[Null]".
    QString toString() const override;

private:
    qint64 m_textMessageId = -1;
    DateTimeDuration m_meetingDateTimeDuration;
};

#define KORVEL_FIELDS_SetMeetingDateTimeDurationResponse(F)
KORVEL_RESPONSE_CLASS(SetMeetingDateTimeDurationResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetMeetingDateTimeDurationRequest)
}
