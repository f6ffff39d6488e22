#pragma once

// The table of message classes that exist: one include line per header (see NetworkMessageClass.h
// and, for adding a class, NetworkMessageType.h). The factories, and the tests, the fuzz target and
// the benchmark that walk the catalogue (NetworkMessageCatalogue.h), see exactly these. Each family
// of messages keeps its own section, so families land side by side.

// Connection, login and session.

#include <client_server_protocol/src/DataSyncRequiredEvent.h>
#include <client_server_protocol/src/HandshakeRequest.h>
#include <client_server_protocol/src/HandshakeResponse.h>
#include <client_server_protocol/src/InitConnectionRequest.h>
#include <client_server_protocol/src/InitConnectionResponse.h>
#include <client_server_protocol/src/LoginRequest.h>
#include <client_server_protocol/src/LoginResponse.h>
#include <client_server_protocol/src/LogoutRequest.h>
#include <client_server_protocol/src/PingRequest.h>
#include <client_server_protocol/src/PingResponse.h>
#include <client_server_protocol/src/ServerErrorEvent.h>
#include <client_server_protocol/src/SimulateServerCrashRequest.h>
#include <client_server_protocol/src/UdpCryptKeyChangedEvent.h>


// Text messages and synchronisation.

#include <client_server_protocol/src/AttachmentIdToLastModifiedRequest.h>
#include <client_server_protocol/src/AttachmentPagesRequest.h>
#include <client_server_protocol/src/AttachmentSummaryChecksumsRequest.h>
#include <client_server_protocol/src/AttachmentsRequest.h>
#include <client_server_protocol/src/BroadcastTextMessageRequest.h>
#include <client_server_protocol/src/ClearChatHistoryRequest.h>
#include <client_server_protocol/src/CreateTextMessageRequest.h>
#include <client_server_protocol/src/CreateTextMessageResponse.h>
#include <client_server_protocol/src/DeleteTextMessageRequest.h>
#include <client_server_protocol/src/LatestTextMessagesInRoomRequest.h>
#include <client_server_protocol/src/LatestTextMessagesInRoomResponse.h>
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
#include <client_server_protocol/src/TextMessageIdToLastModifiedRequest.h>
#include <client_server_protocol/src/TextMessageIdToLastModifiedResponse.h>
#include <client_server_protocol/src/TextMessagePagesRequest.h>
#include <client_server_protocol/src/TextMessagePagesResponse.h>
#include <client_server_protocol/src/TextMessageSummaryChecksumsRequest.h>
#include <client_server_protocol/src/TextMessageSummaryChecksumsResponse.h>
#include <client_server_protocol/src/TextMessagesInRoomRequest.h>
#include <client_server_protocol/src/TextMessagesInRoomResponse.h>
#include <client_server_protocol/src/TextMessagesRequest.h>
#include <client_server_protocol/src/TextMessagesResponse.h>
#include <client_server_protocol/src/UpdateTextMessageRequest.h>
#include <client_server_protocol/src/UpdateTextMessageResponse.h>
#include <client_server_protocol/src/UserPictureRequest.h>
#include <client_server_protocol/src/UserPicturesChecksumRequest.h>
#include <client_server_protocol/src/UserThumbnailsRequest.h>
#include <client_server_protocol/src/UsersByUserIdsRequest.h>
#include <client_server_protocol/src/UsersToRoomsChartRequest.h>

// Users, rooms and permissions.


// Attachments and their transfer.


// Sessions, presence, media frames and calls.


// Self-registration, server options and health.


// The second half: calls, intercom, entity changes, option changes and media.

