// Sessions, presence, media frames and calls: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/SessionCallMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>

namespace client_server_protocol
{
namespace
{
// The reader's own text for a wrong list, and the null flag as an ordinary entry.
constexpr message_fields::Form kRemoteControlForm{.nullLabel = "isNull()", .logsFirstUnread = true};
}

// Each line pairs a class with the form its parser and debug text follow; the fields themselves
// come from the field list in the class's header, so a new field needs no change here. A new
// message needs its own line, with a form that fits how it logs a wrong list and prints its null
// flag. kRemoteControlForm serves RemoteControlEnabledEvent alone and combines both settings from
// above, while kNoWireError is used for responses only. The lines are in alphabetical order, which
// has no effect on the messages but makes a class easy to find.
KORVEL_DEFINE_MESSAGE(AcceptCallRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AcceptCallResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteUserSessionRequest, kReaderTextForm)
KORVEL_DEFINE_MESSAGE(DeleteUserSessionResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(EndCallRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(EndCallResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(KeyFrameForScreenSharingRequiredEvent, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(KeyFrameForScreenSharingRequiredRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(KeyFrameForScreenSharingRequiredResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(NudgeEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(PingScoresRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(PingScoresResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(PingTimesRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(PingTimesResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(PresenceStatusChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(PresenceStatusesRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(PresenceStatusesResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(RemoteControlEnabledEvent, kRemoteControlForm)
KORVEL_DEFINE_MESSAGE(ScreenSharingFinishedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(ScreenVideoFrameEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendScreenVideoFrameRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendScreenVideoFrameResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIdleStateRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIdleStateResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPresenceStatusRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPresenceStatusResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPushNotificationEncryptionKeyRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPushNotificationEncryptionKeyResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetRemoteControlEnabledRequest, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(SetRemoteControlEnabledResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserIntercomSummaryRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserIntercomSummaryResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserSessionSettingsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserSessionSettingsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetVoIPDeviceTokenRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetVoIPDeviceTokenResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(StartCallRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(StartCallResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SvcVideoFrameEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(TransmitSvcVideoFrameRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(TransmitSvcVideoFrameResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(UserIntercomSummariesRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserIntercomSummariesResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(UserSessionInfosRequest, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(UserSessionInfosResponse, kUsualForm)
}
