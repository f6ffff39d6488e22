// Samples of the self-registration, server option and health messages.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
namespace
{
const QString kOptionsSmtpPassword = "smtp-secret-4e1f";
const QString kSslPrivateKey = "-----BEGIN PRIVATE KEY-----ssl-key-secret-9a2c-----END PRIVATE KEY-----";
const QString kSslPassPhrase = "ssl-pass-phrase-7b3d";
const QString kAdminPassword = "directory-admin-secret-5c8e";
const QString kVerificationCode = "0f1e2d3c4b5a6978";

SmtpServerOptions smtpOptions()
{
    return SmtpServerOptions(longText("smtp.example.org"), 587, "mailer", kOptionsSmtpPassword, "noreply@example.org",
                             "Korvel", false, false);
}

ServerSslOptions sslOptions()
{
    return ServerSslOptions(true, longText("-----BEGIN CERTIFICATE-----"), kSslPrivateKey, kSslPassPhrase);
}

DirectoryServerOptions directoryOptions()
{
    return DirectoryServerOptions(true, HostPort(longText("ldap.example.org"), 636), true,
                                  "cn=admin,dc=example,dc=org", kAdminPassword, "ou=people,dc=example,dc=org", "uid",
                                  true, 3600000, DirectoryServerOptions::defaultValue().fieldMapping());
}

QByteArrayList inEnvelopeForms(const QStringList& secrets)
{
    QByteArrayList forms;
    for (const QString& secret : secrets) {
        forms.append(secret.toUtf8());
        forms.append(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2));
    }
    return forms;
}

KorvelServerHealth healthSample()
{
    return KorvelServerHealth(86400000, 1765950000000, 500107862016, 73400320, 1073741824, 17179869184,
                              8589934592, 268435456, 12.5, 3.25, 1.5, 1200, 3400, 560, 780);
}
}

void addRegistrationAndOptionSamples(QList<Sample>& list)
{
    // Self-registration.
    add(list, new UserSelfRegistrationRequirementsRequest(21));
    add(list, new UserSelfRegistrationRequirementsResponse(21, true, true));
    add(list, new IsUserNameAvailableRequest(22, longText("new.user")));
    add(list, new IsUserNameAvailableResponse(22, true));
    add(list, new SendEmailAddressVerificationCodeRequest(23, "new.user", longText("new.user@example.org")));
    add(list, new SendEmailAddressVerificationCodeResponse(23, SendEmailAddressVerificationCodeError::EmailSendingError,
                                                           longText("SmtpClient::ErrorCode: 3")));
    add(list, new CheckEmailAddressVerificationCodeRequest(24, "new.user", longText("new.user@example.org"),
                                                           kVerificationCode))
        .secrets = QStringList{kVerificationCode};
    add(list, new CheckEmailAddressVerificationCodeResponse(24, true));
    add(list, new UserSelfRegistrationRequest(25, "new.user", kPassword, longText("new.user@example.org"),
                                              kVerificationCode))
        .secrets = QStringList{kPassword, kVerificationCode};
    add(list, new UserSelfRegistrationResponse(25, UserSelfRegistrationError::InvalidPassword));

    // Server options: the get responses are built from records holding secrets, which they blank.
    const ResponseError refused(ResponseErrorCode::ServerError, longText("Cannot store the options"));
    add(list, new UserSelfRegistrationOptionsRequest(31));
    add(list, new UserSelfRegistrationOptionsResponse(31, ResponseError(), UserSelfRegistrationOptions(true, false)));
    add(list, new SetUserSelfRegistrationOptionsRequest(32, UserSelfRegistrationOptions(true, true))).nullText
        = "SetUserSelfRegistrationOptionsRequest[requestId()=0, m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]";
    add(list, new SetUserSelfRegistrationOptionsResponse(32, refused));
    add(list, new SmtpServerOptionsRequest(33));
    {
        Sample& sample = add(list, new SmtpServerOptionsResponse(33, ResponseError(), smtpOptions()));
        sample.secrets = QStringList{kOptionsSmtpPassword};
        sample.notInEnvelope = inEnvelopeForms(sample.secrets);
    }
    {
        Sample& sample = add(list, new SetSmtpServerOptionsRequest(34, smtpOptions()));
        sample.secrets = QStringList{kOptionsSmtpPassword};
        sample.nullText = "SetSmtpServerOptionsRequest[requestId()=0, m_smtpServerOptions=SmtpServerOptions[Null]]";
    }
    add(list, new SetSmtpServerOptionsResponse(34, refused));
    add(list, new PushNotificationOptionsRequest(35));
    add(list, new PushNotificationOptionsResponse(35, ResponseError(), PushNotificationOptions(true)));
    add(list, new SetPushNotificationOptionsRequest(36, PushNotificationOptions(false))).nullText
        = "SetPushNotificationOptionsRequest[requestId()=0, m_pushNotificationOptions=PushNotificationOptions[Null]]";
    add(list, new SetPushNotificationOptionsResponse(36, refused));
    add(list, new ServerSslOptionsRequest(37));
    {
        Sample& sample = add(list, new ServerSslOptionsResponse(37, ResponseError(), sslOptions()));
        sample.secrets = QStringList{kSslPrivateKey, kSslPassPhrase};
        sample.notInEnvelope = inEnvelopeForms(sample.secrets);
    }
    {
        Sample& sample = add(list, new SetServerSslOptionsRequest(38, sslOptions(), true));
        sample.secrets = QStringList{kSslPrivateKey, kSslPassPhrase};
        sample.nullText = "SetServerSslOptionsRequest[requestId()=0, m_serverSslOptions=ServerSslOptions[Null], "
                          "m_changePrivateKeyPassword=false]";
    }
    add(list, new SetServerSslOptionsResponse(38, refused));
    add(list, new DirectoryServerOptionsRequest(39));
    {
        Sample& sample = add(list, new DirectoryServerOptionsResponse(39, ResponseError(), directoryOptions()));
        sample.secrets = QStringList{kAdminPassword};
        sample.notInEnvelope = inEnvelopeForms(sample.secrets);
    }
    {
        Sample& sample = add(list, new SetDirectoryServerOptionsRequest(40, directoryOptions(), true));
        sample.secrets = QStringList{kAdminPassword};
        sample.nullText = "SetDirectoryServerOptionsRequest[requestId()=0, m_directoryServerOptions=DirectoryServerOptions[Null], "
                          "m_changeAdminPassword=false]";
    }
    add(list, new SetDirectoryServerOptionsResponse(40, refused));
    add(list, new TestPushNotificationRequest(41, TestPushNotificationTarget::AllUsers)).nullText
        = "TestPushNotificationRequest[isNull=true, requestId=0, target=SenderOnly]";
    add(list, new TestPushNotificationResponse(41, refused));

    // Health and crash reports.
    add(list, new ServerHealthRequest(51));
    add(list, new ServerHealthResponse(51, healthSample(), longText("1.4.2.7"), 21, 21, 86400000, 17, 12));
    add(list, new ServerCrashReportsRequest(52, 3));
    add(list, new ServerCrashReportsResponse(52, QStringList{"File: /var/lib/korvel/crash/1.txt\r\n\r\n"
                                                                 + longText("frame"),
                                                             "File: /var/lib/korvel/crash/2.txt\r\n\r\nstack"}));
    add(list, new DeleteServerCrashReportsRequest(53));
    add(list, new DeleteServerCrashReportsResponse(53, refused));
}
}
