// Sessions, presence, media frames and calls: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/AcceptCallRequest.h>
#include <client_server_protocol/src/AcceptInviteRequest.h>
#include <client_server_protocol/src/DeclineInviteRequest.h>
#include <client_server_protocol/src/DeleteUserSessionRequest.h>
#include <client_server_protocol/src/EndCallRequest.h>
#include <client_server_protocol/src/KeyFrameForScreenSharingRequiredEvent.h>
#include <client_server_protocol/src/KeyFrameForScreenSharingRequiredRequest.h>
#include <client_server_protocol/src/NudgeEvent.h>
#include <client_server_protocol/src/PingScoresRequest.h>
#include <client_server_protocol/src/PingScoresResponse.h>
#include <client_server_protocol/src/PingTimesRequest.h>
#include <client_server_protocol/src/PingTimesResponse.h>
#include <client_server_protocol/src/PresenceStatusChangedEvent.h>
#include <client_server_protocol/src/PresenceStatusesRequest.h>
#include <client_server_protocol/src/PresenceStatusesResponse.h>
#include <client_server_protocol/src/RemoteControlEnabledEvent.h>
#include <client_server_protocol/src/ScreenSharingFinishedEvent.h>
#include <client_server_protocol/src/ScreenVideoFrameEvent.h>
#include <client_server_protocol/src/SendScreenVideoFrameRequest.h>
#include <client_server_protocol/src/SetIdleStateRequest.h>
#include <client_server_protocol/src/SetPresenceStatusRequest.h>
#include <client_server_protocol/src/SetPushNotificationEncryptionKeyRequest.h>
#include <client_server_protocol/src/SetRemoteControlEnabledRequest.h>
#include <client_server_protocol/src/SetUserIntercomSummaryRequest.h>
#include <client_server_protocol/src/SetUserSessionSettingsRequest.h>
#include <client_server_protocol/src/SetVoIPDeviceTokenRequest.h>
#include <client_server_protocol/src/StartCallRequest.h>
#include <client_server_protocol/src/SvcVideoFrameEvent.h>
#include <client_server_protocol/src/TransmitSvcVideoFrameRequest.h>
#include <client_server_protocol/src/TransmitSvcVideoFrameResponse.h>
#include <client_server_protocol/src/UserIntercomSummariesRequest.h>
#include <client_server_protocol/src/UserIntercomSummariesResponse.h>
#include <client_server_protocol/src/UserSessionInfosRequest.h>
#include <client_server_protocol/src/UserSessionInfosResponse.h>

namespace client_server_protocol
{
namespace
{
// The reader's own text for a wrong list, and the null flag as an ordinary entry.
constexpr message_fields::Form kRemoteControlForm{.nullLabel = "isNull()", .logsFirstUnread = true};
}

KORVEL_DEFINE_MESSAGE(AcceptCallRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AcceptCallResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(AcceptInviteRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeclineInviteRequest, kUsualForm)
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
