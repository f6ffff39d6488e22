// Self-registration, server options and health: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/OptionMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>

namespace client_server_protocol
{
// The last argument is the fallback for a number outside the class's table: a response with an
// unknown outcome number still parses as a valid message and holds UnspecifiedError, so code that
// handles the outcome must expect that value too.
KORVEL_ENUMERATION_DEFINITIONS(SendEmailAddressVerificationCodeError, "Unhandled case:",
                               SendEmailAddressVerificationCodeError::UnspecifiedError)
KORVEL_ENUMERATION_DEFINITIONS(UserSelfRegistrationError, "Unhandled case:", UserSelfRegistrationError::UnspecifiedError)

namespace
{
// The crash reports show their error once more, after the base text.
constexpr message_fields::Form kCrashReportsForm{.errorOnWire = false, .errorEntryLabel = "error().toString()"};
// Members not named here keep the defaults of Form. The label of the target is set in the
// request's field list instead, through Labelled<"target">, so the labels of this debug text live
// in two places.
constexpr message_fields::Form kTestPushForm{.nullLabel = "isNull", .requestIdLabel = "requestId"};
}

// Takes the plain number, not Value, because the request keeps whatever number came. The field
// list hands this function's address to NamedBy, so its signature is tied to that template.
QString TestPushNotificationTarget::name(qint32 value)
{
    switch (value) {
    case SenderOnly:
        return QStringLiteral("SenderOnly");
    case AllUsers:
        return QStringLiteral("AllUsers");
    // A target of 7 ends here and shows as "Unknown", while the message still holds 7. An
    // enumerator added to Value without a case above would show the same text.
    default:
        return QStringLiteral("Unknown");
    }
}

// The form has to agree with the macro that declares the class in the header: responses declared
// with KORVEL_RESULT_RESPONSE_CLASS take a form without an error on the wire (kNoWireError or
// kCrashReportsForm), the other responses kUsualForm. Moving a response from one group to the
// other changes its argument list, so both ends must change together.
KORVEL_DEFINE_MESSAGE(CheckEmailAddressVerificationCodeRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(CheckEmailAddressVerificationCodeResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(DeleteServerCrashReportsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteServerCrashReportsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DirectoryServerOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(DirectoryServerOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(IsUserNameAvailableRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(IsUserNameAvailableResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(PushNotificationOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(PushNotificationOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendEmailAddressVerificationCodeRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendEmailAddressVerificationCodeResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(SendTestEmailRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SendTestEmailResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(ServerCrashReportsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerCrashReportsResponse, kCrashReportsForm)
KORVEL_DEFINE_MESSAGE(ServerHealthRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerHealthResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(ServerSslOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerSslOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetDirectoryServerOptionsRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetDirectoryServerOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPushNotificationOptionsRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetPushNotificationOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetServerSslOptionsRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetServerSslOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetSmtpServerOptionsRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetSmtpServerOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserSelfRegistrationOptionsRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetUserSelfRegistrationOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SmtpServerOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SmtpServerOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(TestPushNotificationRequest, kTestPushForm)
KORVEL_DEFINE_MESSAGE(TestPushNotificationResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationOptionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationOptionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationRequirementsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationRequirementsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationResponse, kNoWireError)
}
