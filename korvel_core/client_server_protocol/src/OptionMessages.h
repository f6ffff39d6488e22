#pragma once

// Self-registration, server options and health: the family's message classes, each declared from
// its field list (MessageFields.h) under the comment that gives its wire layout and quirks; their
// bodies are in OptionMessages.cpp. Plain values like every message; any thread.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeError.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>
#include <client_server_protocol/src/UserSelfRegistrationError.h>

#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>

#include <QStringList>

namespace client_server_protocol
{
// Self-registration.

// An administrator's client asks for whether users may register themselves and whether they need a
// checked e-mail address; answered by UserSelfRegistrationOptionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(UserSelfRegistrationOptionsRequest)

// The server's stored UserSelfRegistrationOptions, the answer to
// UserSelfRegistrationOptionsRequest.
#define KORVEL_FIELDS_UserSelfRegistrationOptionsResponse(F)                \
    F(UserSelfRegistrationOptions, userSelfRegistrationOptions, {}, Record)
KORVEL_RESPONSE_CLASS(UserSelfRegistrationOptionsResponse)

// An administrator's client replaces whether users may register themselves and whether they need a
// checked e-mail address; answered by SetUserSelfRegistrationOptionsResponse, whose error says why
// the server refused the record.
#define KORVEL_FIELDS_SetUserSelfRegistrationOptionsRequest(F)              \
    F(UserSelfRegistrationOptions, userSelfRegistrationOptions, {}, Record)
KORVEL_REQUEST_CLASS(SetUserSelfRegistrationOptionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserSelfRegistrationOptionsResponse)

// A client that has not logged in asks whether users may register themselves and whether that
// needs a checked e-mail address; answered by UserSelfRegistrationRequirementsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(UserSelfRegistrationRequirementsRequest)

// Whether users may register themselves and whether a registration needs a checked e-mail
// verification code, from the server's stored self-registration options; the answer to
// UserSelfRegistrationRequirementsRequest. No error on the wire: a parsed one holds NoError, and
// the error-response form keeps its error in memory for the debug text only.
#define KORVEL_FIELDS_UserSelfRegistrationRequirementsResponse(F) \
    F(bool, isUserSelfRegistrationEnabled, false, Plain)          \
    F(bool, isEmailVerificationRequired, false, Plain)
KORVEL_RESULT_RESPONSE_CLASS(UserSelfRegistrationRequirementsResponse)

// A client that has not logged in asks whether a user name can still be taken; answered by
// IsUserNameAvailableResponse.
// Indexed.
// The user name alone: unlike its neighbours, no request id.
#define KORVEL_FIELDS_IsUserNameAvailableRequest(F) \
    F(QString, userName, {}, Plain)
KORVEL_REQUEST_CLASS(IsUserNameAvailableRequest)

// Whether the asked user name is valid and still free; the answer to IsUserNameAvailableRequest.
// No error on the wire: a parsed one holds NoError, and the error-response form keeps its error in
// memory for the debug text only.
#define KORVEL_FIELDS_IsUserNameAvailableResponse(F) \
    F(bool, isUserNameAvailable, false, Plain)
KORVEL_RESULT_RESPONSE_CLASS(IsUserNameAvailableResponse)

// A client that has not logged in asks the server to mail a verification code for the user name
// it wants to register to an address; answered by SendEmailAddressVerificationCodeResponse, at once
// when a check fails, else when the mail was sent, failed or timed out.
// Sequential.
#define KORVEL_FIELDS_SendEmailAddressVerificationCodeRequest(F) \
    F(QString, userName, {}, Plain)                              \
    F(QString, emailAddress, {}, Plain)
KORVEL_REQUEST_CLASS(SendEmailAddressVerificationCodeRequest)

// How the request for a verification code ended, with the mail client's error number as text
// after a failed sending; the answer to SendEmailAddressVerificationCodeRequest. No error on the
// wire: a parsed one holds NoError, and the error-response form keeps its error in memory for the
// debug text only. An unknown outcome number gives UnspecifiedError in a valid message.
#define KORVEL_FIELDS_SendEmailAddressVerificationCodeResponse(F)                                  \
    F(SendEmailAddressVerificationCodeError, sendEmailAddressVerificationCodeError, {}, Enum<qint8>) \
    F(QString, errorString, {}, Plain)
KORVEL_RESULT_RESPONSE_CLASS(SendEmailAddressVerificationCodeResponse)

// A client that has not logged in checks the code it received by mail before it registers;
// answered by CheckEmailAddressVerificationCodeResponse. The code is a secret: the debug text
// leaves it out and a wrong list is logged by its shape.
#define KORVEL_FIELDS_CheckEmailAddressVerificationCodeRequest(F) \
    F(QString, userName, {}, Plain)                               \
    F(QString, emailAddress, {}, Plain)                           \
    F(QString, verificationCode, {}, Hidden)
KORVEL_REQUEST_CLASS(CheckEmailAddressVerificationCodeRequest)

// Whether the code matches the server's pending verification for that user name and address; the
// answer to CheckEmailAddressVerificationCodeRequest. No error on the wire: a parsed one holds
// NoError, and the error-response form keeps its error in memory for the debug text only.
#define KORVEL_FIELDS_CheckEmailAddressVerificationCodeResponse(F) \
    F(bool, isVerificationCodeValid, false, Plain)
KORVEL_RESULT_RESPONSE_CLASS(CheckEmailAddressVerificationCodeResponse)

// A client that has not logged in registers a new user; answered by UserSelfRegistrationResponse.
// The address and the code are looked at only when the server requires a verification. The
// password and the code are secrets: the debug text shows the password's length alone and leaves
// the code out, and a wrong list is logged by its shape.
#define KORVEL_FIELDS_UserSelfRegistrationRequest(F) \
    F(QString, userName, {}, Plain)                  \
    F(QString, password, {}, Size)                   \
    F(QString, emailAddress, {}, Plain)              \
    F(QString, verificationCode, {}, Hidden)
KORVEL_REQUEST_CLASS(UserSelfRegistrationRequest)

// How a self-registration ended; the answer to UserSelfRegistrationRequest. No error on the wire:
// a parsed one holds NoError, and the error-response form keeps its error in memory for the debug
// text only. An unknown outcome number gives UnspecifiedError in a valid message.
#define KORVEL_FIELDS_UserSelfRegistrationResponse(F)                             \
    F(UserSelfRegistrationError, userSelfRegistrationError, {}, Enum<qint8>)
KORVEL_RESULT_RESPONSE_CLASS(UserSelfRegistrationResponse)

// Server options.

// An administrator's client asks for the directory (LDAP) binding of the server; answered by
// DirectoryServerOptionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(DirectoryServerOptionsRequest)

// The server's stored DirectoryServerOptions, the answer to DirectoryServerOptionsRequest.
// The administrator password is blanked whenever the response is built or read: it never reaches
// a client. Record bytes that form none give the null record in a valid response.
#define KORVEL_FIELDS_DirectoryServerOptionsResponse(F)                     \
    F(DirectoryServerOptions, directoryServerOptions, {}, SecretlessRecord)
KORVEL_RESPONSE_CLASS(DirectoryServerOptionsResponse)

// An administrator's client replaces the directory (LDAP) binding of the server; answered by
// SetDirectoryServerOptionsResponse, whose error says why the server refused the record.
// The record carries the client's new administrator password; the flag says whether it replaces the
// stored one (get responses send it blank). Record bytes that form none give the null record.
#define KORVEL_FIELDS_SetDirectoryServerOptionsRequest(F)         \
    F(DirectoryServerOptions, directoryServerOptions, {}, Record) \
    F(bool, changeAdminPassword, false, Plain)
KORVEL_REQUEST_CLASS(SetDirectoryServerOptionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetDirectoryServerOptionsResponse)

// An administrator's client asks for whether the server sends push notifications; answered by
// PushNotificationOptionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(PushNotificationOptionsRequest)

// The server's stored PushNotificationOptions, the answer to PushNotificationOptionsRequest.
#define KORVEL_FIELDS_PushNotificationOptionsResponse(F)            \
    F(PushNotificationOptions, pushNotificationOptions, {}, Record)
KORVEL_RESPONSE_CLASS(PushNotificationOptionsResponse)

// An administrator's client replaces whether the server sends push notifications; answered by
// SetPushNotificationOptionsResponse, whose error says why the server refused the record.
#define KORVEL_FIELDS_SetPushNotificationOptionsRequest(F)          \
    F(PushNotificationOptions, pushNotificationOptions, {}, Record)
KORVEL_REQUEST_CLASS(SetPushNotificationOptionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetPushNotificationOptionsResponse)

// An administrator's client has the server send a test push notification to the devices of its
// target; TestPushNotificationResponse answers once they were sent. The target is kept as the
// number that came, unchecked (the server treats every value other than SenderOnly as AllUsers).
// The debug text has labels of its own: "isNull", "requestId", "target" with the target's name.
class TestPushNotificationTarget
{
public:
    enum Value : qint32
    {
        SenderOnly = 0,
        AllUsers = 1,
    };

    // "SenderOnly", "AllUsers", or "Unknown" for any other number.
    static QString name(qint32 value);
};

#define KORVEL_FIELDS_TestPushNotificationRequest(F) \
    F(qint32, target, TestPushNotificationTarget::SenderOnly, Labelled<"target">::Of<NamedBy<&TestPushNotificationTarget::name>>)
KORVEL_REQUEST_CLASS(TestPushNotificationRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(TestPushNotificationResponse)

// An administrator's client asks for the TLS certificate and key of the client listener; answered
// by ServerSslOptionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(ServerSslOptionsRequest)

// The server's stored ServerSslOptions, the answer to ServerSslOptionsRequest.
// The private key and its pass phrase are blanked whenever the response is built or read: they
// never reach a client. The certificate is public and travels whole.
#define KORVEL_FIELDS_ServerSslOptionsResponse(F)               \
    F(ServerSslOptions, serverSslOptions, {}, SecretlessRecord)
KORVEL_RESPONSE_CLASS(ServerSslOptionsResponse)

// An administrator's client replaces the TLS certificate and key of the client listener; answered
// by SetServerSslOptionsResponse, whose error says why the server refused the record.
// The record carries the client's new private key and pass phrase. Get responses send both blank,
// so request processing keeps the stored key (and its pass phrase) when the request's key is empty,
// and judges "certificate on without a key" against the key it then holds. The flag says whether
// the record's pass phrase replaces the stored one.
#define KORVEL_FIELDS_SetServerSslOptionsRequest(F) \
    F(ServerSslOptions, serverSslOptions, {}, Record) \
    F(bool, changePrivateKeyPassword, false, Plain)
KORVEL_REQUEST_CLASS(SetServerSslOptionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetServerSslOptionsResponse)

// An administrator's client asks for the outgoing mail server that the server sends verification
// and test mails through; answered by SmtpServerOptionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(SmtpServerOptionsRequest)

// The server's stored SmtpServerOptions, the answer to SmtpServerOptionsRequest.
// The SMTP password is blanked whenever the response is built or read: it never reaches a client.
#define KORVEL_FIELDS_SmtpServerOptionsResponse(F)                \
    F(SmtpServerOptions, smtpServerOptions, {}, SecretlessRecord)
KORVEL_RESPONSE_CLASS(SmtpServerOptionsResponse)

// An administrator's client replaces the outgoing mail server that the server sends verification
// and test mails through; answered by SetSmtpServerOptionsResponse, whose error says why the server
// refused the record.
// The record carries the client's new SMTP password, since only the client knows it. Get responses
// send it blank, so request processing keeps the stored password when the request's is empty.
#define KORVEL_FIELDS_SetSmtpServerOptionsRequest(F)    \
    F(SmtpServerOptions, smtpServerOptions, {}, Record)
KORVEL_REQUEST_CLASS(SetSmtpServerOptionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetSmtpServerOptionsResponse)

// An administrator has the server send a test mail through its SMTP settings to an address;
// answered by SendTestEmailResponse. The address is not validated here.
#define KORVEL_FIELDS_SendTestEmailRequest(F)    \
    F(QString, recipientEmailAddress, {}, Plain)
KORVEL_REQUEST_CLASS(SendTestEmailRequest)

// The answer to a SendTestEmailRequest: empty when the test mail was sent, else the reason why
// sending failed, as text. No ResponseError on the wire; the error-response form keeps its error in
// memory for the debug text only.
#define KORVEL_FIELDS_SendTestEmailResponse(F) \
    F(QString, errorText, {}, Plain)
KORVEL_RESULT_RESPONSE_CLASS(SendTestEmailResponse)

// Health.

// An administrator's client asks for a health sample of the running server; answered by
// ServerHealthResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(ServerHealthRequest)

// A health sample of the running server with its version, the client protocol range it serves,
// its uptime and its counts of TCP connections and user sessions; the answer to
// ServerHealthRequest. Its argument list carries no error, so a parsed one holds NoError. The
// uptime and the two counts are read only from a list that holds all three (else 0); health bytes
// that give no sample make the message null. Always written whole.
#define KORVEL_FIELDS_ServerHealthResponse(F)                      \
    F(KorvelServerHealth, korvelServerHealth, {}, HealthSample)    \
    F(QString, korvelServerVersion, {}, Plain)                     \
    F(qint16, korvelServerMinProtocolVersion, 0, Plain)            \
    F(qint16, korvelServerMaxProtocolVersion, 0, Plain)            \
    F(qint64, korvelServerUptimeInMillis, 0, TailOfThree)          \
    F(qint32, numberOfTcpConnections, 0, TailOfTwo)                \
    F(qint32, numberOfUserSessions, 0, Tail<0>)
KORVEL_RESULT_RESPONSE_CLASS(ServerHealthResponse)

// An administrator's client asks for at most `limit` of the server's crash reports, newest first;
// answered by ServerCrashReportsResponse. The limit is not checked: 0 or less asks for none.
#define KORVEL_FIELDS_ServerCrashReportsRequest(F) \
    F(qint32, limit, {}, Plain)
KORVEL_REQUEST_CLASS(ServerCrashReportsRequest)

// The server's crash reports, newest first: per report "File: ", the file's path, "\r\n\r\n" and
// the file's contents. Its argument list carries no error, so a parsed one holds NoError. The
// debug text counts the reports and never shows one (they hold stacks and memory figures).
#define KORVEL_FIELDS_ServerCrashReportsResponse(F) \
    F(QStringList, crashReports, {}, Size)
KORVEL_RESULT_RESPONSE_CLASS(ServerCrashReportsResponse)

// An administrator's client has the server delete all its crash-report files;
// DeleteServerCrashReportsResponse answers, also as the error response of a refused request.
KORVEL_FIELDLESS_REQUEST_CLASS(DeleteServerCrashReportsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(DeleteServerCrashReportsResponse)
}
