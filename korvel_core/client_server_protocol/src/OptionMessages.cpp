// Self-registration, server options and health: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/DeleteServerCrashReportsRequest.h>
#include <client_server_protocol/src/DirectoryServerOptionsRequest.h>
#include <client_server_protocol/src/IsUserNameAvailableRequest.h>
#include <client_server_protocol/src/PushNotificationOptionsRequest.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeRequest.h>
#include <client_server_protocol/src/ServerCrashReportsRequest.h>
#include <client_server_protocol/src/ServerHealthRequest.h>
#include <client_server_protocol/src/ServerSslOptionsRequest.h>
#include <client_server_protocol/src/SetDirectoryServerOptionsRequest.h>
#include <client_server_protocol/src/SetPushNotificationOptionsRequest.h>
#include <client_server_protocol/src/SetServerSslOptionsRequest.h>
#include <client_server_protocol/src/SetSmtpServerOptionsRequest.h>
#include <client_server_protocol/src/SetUserSelfRegistrationOptionsRequest.h>
#include <client_server_protocol/src/SmtpServerOptionsRequest.h>
#include <client_server_protocol/src/TestPushNotificationRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationOptionsRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationRequirementsRequest.h>

namespace client_server_protocol
{
KORVEL_DEFINE_MESSAGE(DeleteServerCrashReportsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteServerCrashReportsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DirectoryServerOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(IsUserNameAvailableRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(PushNotificationOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendEmailAddressVerificationCodeRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerCrashReportsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerHealthRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerSslOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetDirectoryServerOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPushNotificationOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetServerSslOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetSmtpServerOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserSelfRegistrationOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SmtpServerOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(TestPushNotificationResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationRequirementsRequest, kUsualForm)
}
