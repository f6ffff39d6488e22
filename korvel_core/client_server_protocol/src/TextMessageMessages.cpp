// Text messages and synchronisation: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/BroadcastTextMessageRequest.h>
#include <client_server_protocol/src/ClearChatHistoryRequest.h>
#include <client_server_protocol/src/CreateTextMessageResponse.h>
#include <client_server_protocol/src/DeleteTextMessageRequest.h>
#include <client_server_protocol/src/RoomsByRoomIdsRequest.h>
#include <client_server_protocol/src/SendNudgeRequest.h>
#include <client_server_protocol/src/SetIssueAssigneesRequest.h>
#include <client_server_protocol/src/SetIssueStatusRequest.h>
#include <client_server_protocol/src/SetIssueTypeRequest.h>
#include <client_server_protocol/src/SetMeetingDateTimeDurationRequest.h>
#include <client_server_protocol/src/SetTextMessagePriorityRequest.h>
#include <client_server_protocol/src/SetTextMessageTypeRequest.h>
#include <client_server_protocol/src/SetTextMessageUserReactionRequest.h>
#include <client_server_protocol/src/SetTextMessagesReadTimestampsRequest.h>
#include <client_server_protocol/src/UpdateTextMessageResponse.h>
#include <client_server_protocol/src/UserPicturesChecksumRequest.h>
#include <client_server_protocol/src/UsersByUserIdsRequest.h>

namespace client_server_protocol
{
KORVEL_DEFINE_MESSAGE(BroadcastTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(ClearChatHistoryResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreateTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(RoomsByRoomIdsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendNudgeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueAssigneesResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueStatusResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueTypeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetMeetingDateTimeDurationResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessagePriorityResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessageTypeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessageUserReactionResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessagesReadTimestampsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UpdateTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserPicturesChecksumRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UsersByUserIdsRequest, kUsualForm)
}
