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


// Users, rooms and permissions.


// Attachments and their transfer.


// Sessions, presence, media frames and calls.


// Self-registration, server options and health.

#include <client_server_protocol/src/CheckEmailAddressVerificationCodeRequest.h>
#include <client_server_protocol/src/CheckEmailAddressVerificationCodeResponse.h>
#include <client_server_protocol/src/DeleteServerCrashReportsRequest.h>
#include <client_server_protocol/src/DirectoryServerOptionsRequest.h>
#include <client_server_protocol/src/DirectoryServerOptionsResponse.h>
#include <client_server_protocol/src/IsUserNameAvailableRequest.h>
#include <client_server_protocol/src/IsUserNameAvailableResponse.h>
#include <client_server_protocol/src/PushNotificationOptionsRequest.h>
#include <client_server_protocol/src/PushNotificationOptionsResponse.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeRequest.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeResponse.h>
#include <client_server_protocol/src/ServerCrashReportsRequest.h>
#include <client_server_protocol/src/ServerCrashReportsResponse.h>
#include <client_server_protocol/src/ServerHealthRequest.h>
#include <client_server_protocol/src/ServerHealthResponse.h>
#include <client_server_protocol/src/ServerSslOptionsRequest.h>
#include <client_server_protocol/src/ServerSslOptionsResponse.h>
#include <client_server_protocol/src/SetDirectoryServerOptionsRequest.h>
#include <client_server_protocol/src/SetPushNotificationOptionsRequest.h>
#include <client_server_protocol/src/SetServerSslOptionsRequest.h>
#include <client_server_protocol/src/SetSmtpServerOptionsRequest.h>
#include <client_server_protocol/src/SetUserSelfRegistrationOptionsRequest.h>
#include <client_server_protocol/src/SmtpServerOptionsRequest.h>
#include <client_server_protocol/src/SmtpServerOptionsResponse.h>
#include <client_server_protocol/src/TestPushNotificationRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationOptionsRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationOptionsResponse.h>
#include <client_server_protocol/src/UserSelfRegistrationRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationRequirementsRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationRequirementsResponse.h>
#include <client_server_protocol/src/UserSelfRegistrationResponse.h>

// The second half: calls, intercom, entity changes, option changes and media.

