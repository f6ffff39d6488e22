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

#include <client_server_protocol/src/TextMessageIdToLastModifiedResponse.h>
#include <client_server_protocol/src/TextMessagePagesResponse.h>
#include <client_server_protocol/src/TextMessageSummaryChecksumsResponse.h>

// Users, rooms and permissions.


// Attachments and their transfer.

#include <client_server_protocol/src/AppendAttachmentChunkRequest.h>
#include <client_server_protocol/src/AppendAttachmentChunkResponse.h>
#include <client_server_protocol/src/AttachmentChunkRequest.h>
#include <client_server_protocol/src/AttachmentChunkResponse.h>
#include <client_server_protocol/src/AttachmentFileInfoRequest.h>
#include <client_server_protocol/src/AttachmentFileInfoResponse.h>
#include <client_server_protocol/src/AttachmentIdToLastModifiedResponse.h>
#include <client_server_protocol/src/AttachmentPagesResponse.h>
#include <client_server_protocol/src/AttachmentSummaryChecksumsResponse.h>
#include <client_server_protocol/src/AttachmentThumbnailRequest.h>
#include <client_server_protocol/src/AttachmentThumbnailResponse.h>
#include <client_server_protocol/src/AttachmentsResponse.h>
#include <client_server_protocol/src/CreateAttachmentRequest.h>
#include <client_server_protocol/src/CreateAttachmentResponse.h>
#include <client_server_protocol/src/DeleteAttachmentRequest.h>
#include <client_server_protocol/src/MoveAttachmentToAnotherTextMessageRequest.h>
#include <client_server_protocol/src/RenameAttachmentRequest.h>
#include <client_server_protocol/src/SetAttachmentFileChecksumRequest.h>
#include <client_server_protocol/src/SetAttachmentThumbnailRequest.h>
#include <client_server_protocol/src/UpdateAttachmentStateRequest.h>


// Sessions, presence, media frames and calls.


// Self-registration, server options and health.


// The second half: calls, intercom, entity changes, option changes and media.

