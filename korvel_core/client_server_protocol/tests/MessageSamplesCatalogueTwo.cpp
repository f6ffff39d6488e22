// Samples of the call, intercom, entity-change, option-change and media messages of the second half.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
namespace
{
const QString kDirectoryPassword = QStringLiteral("dir-Pa55word-7f3a");
const QString kSmtpPassword = QStringLiteral("smtp-Pa55word-91c2");
const QString kTlsPrivateKey = QStringLiteral("-----BEGIN PRIVATE KEY-----\nTLSKEYMATERIAL4d1e\n-----END PRIVATE KEY-----");
const QString kTlsPassPhrase = QStringLiteral("tls-pass-phrase-0b77");

TextMessage sampleTextMessage(qint64 id)
{
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(1700000000500);
    return TextMessage(id, 7, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, longText("Hello"), properties,
                       1700000000000, 1700000001000);
}

Attachment sampleAttachment(qint64 id)
{
    return Attachment(id, 12, 3, AttachmentState::ReadyForDownloadFromServerToClient, longText("plan.pdf"),
                      123456789012, hex("00ff10ab"), AttachmentProperties(), 1700000000000, 1700000002000);
}

UserSessionInfo sampleSessionInfo()
{
    return UserSessionInfo(hex("000102030405060708090a0b0c0d0e0f"), 1700000000000, 2130706433, ClientType::LinuxDesktop);
}

RoomPermissions sampleRoomPermissions(PermissionState first)
{
    RoomPermissions permissions;
    permissions.setCanSendTextMessagesInMainThread(first);
    permissions.setCanSendTextMessagesInDiscussion(PermissionState::Denied);
    return permissions;
}

// Option events never carry their secrets, not even into the envelope.
void secretsShowNowhere(Sample& sample, const QStringList& secrets)
{
    sample.secrets = secrets;
    for (const QString& secret : secrets)
        sample.notInEnvelope.append(secret.toUtf8());
}
}

void addCatalogueTwoSamples(QList<Sample>& list)
{
    // Calls and intercom.
    add(list, new UserIntercomSummaryUpdatedEvent(UserIntercomSummary(42, IntercomPeers({1, 3}), IntercomPeers({3}),
                                                                      IntercomPeers(), IntercomPeers({7, 9, 11}))));
    add(list, new IncomingCallEvent(hex("01ab"), 3, 42));
    add(list, new CallAcceptedEvent(hex("01ab")));
    add(list, new CallEndedEvent(hex("01ab"), CallEndReason::Declined));

    // Entity changes.
    add(list, new TextMessageDeletedEvent(77));
    add(list, new AttachmentDeletedEvent(78));
    add(list, new AttachmentCreatedEvent(sampleAttachment(5)));
    add(list, new AttachmentUpdatedEvent(sampleAttachment(6)));
    add(list, new TextMessageCreatedEvent(sampleTextMessage(8)));
    add(list, new TextMessageUpdatedEvent(sampleTextMessage(9)));
    add(list, new UserPictureChangedEvent(UserPicture(7, longBytes('p'), UserPictureProperties(), 1700000000000,
                                                      1700000005000)));
    add(list, new UserSessionCreatedEvent(sampleSessionInfo()));
    add(list, new UserSessionDeletedEvent(hex("000102030405060708090a0b0c0d0e0f")));
    add(list, new UserSessionInfoUpdatedEvent(sampleSessionInfo()));

    // Permission and option changes.
    add(list, new BasicGlobalPermissionsChangedEvent(
                  GlobalPermissions(PermissionState::Granted, PermissionState::Denied, PermissionState::Inherited,
                                    PermissionState::Granted, PermissionState::Granted, PermissionState::Denied,
                                    PermissionState::Granted)));
    add(list, new BasicPublicRoomPermissionsChangedEvent(sampleRoomPermissions(PermissionState::Granted)));
    add(list, new BasicPrivateRoomPermissionsChangedEvent(sampleRoomPermissions(PermissionState::Inherited)));
    secretsShowNowhere(add(list, new DirectoryServerOptionsChangedEvent(DirectoryServerOptions(
                                     true, HostPort(QStringLiteral("ldap.example.org"), 389), false,
                                     longText("cn=admin,dc=example,dc=org"), kDirectoryPassword,
                                     QStringLiteral("ou=people,dc=example,dc=org"), QStringLiteral("uid"), true, 60000,
                                     DirectoryFieldMapping::defaultMapping()))),
                       {kDirectoryPassword});
    secretsShowNowhere(add(list, new ServerSslOptionsChangedEvent(ServerSslOptions(
                                     true, longText("PUBLICCERT"), kTlsPrivateKey, kTlsPassPhrase))),
                       {kTlsPrivateKey, kTlsPassPhrase, QStringLiteral("TLSKEYMATERIAL4d1e")});
    add(list, new PushNotificationOptionsChangedEvent(PushNotificationOptions(true)));
    secretsShowNowhere(add(list, new SmtpServerOptionsChangedEvent(SmtpServerOptions(
                                     QStringLiteral("smtp.example.org"), 465, QStringLiteral("mailer"), kSmtpPassword,
                                     QStringLiteral("noreply@example.org"), longText("Korvel"), true, false))),
                       {kSmtpPassword});
    add(list, new UserSelfRegistrationOptionsChangedEvent(UserSelfRegistrationOptions(true, false)));

    // Broadcasts, commands and media frames.
    add(list, new AttachmentUploadProgressEvent(5, 4096));
    add(list, new AttachmentChecksumCalculationProgressBroadcast(5, 8192));
    add(list, new CameraSnapshotBroadcast(42, longBytes('c')));
    add(list, new TypingStateBroadcast(42, 3, true, 8));
    add(list, new NotifyScreenSharingFinishedCommand(3));
    add(list, new TransmitAudioFrameCommand(longBytes('a', 160)));
    add(list, new AudioFrameEvent(42, 2, longBytes('a', 160)));
    add(list, new SvcVideoFrameEventConfirmationCommand(91, 1765950000123));
    add(list, new RemoteUserInputEvent(3, 42, 43, longBytes('i')));

    // Invitations.
    add(list, new SendInviteRequest(21, 3, 43));
    add(list, new SendInviteResponse(21, ResponseError(longText("Invitations are not supported"))));
    add(list, new InviteReceivedEvent(3, 42));
    add(list, new AcceptInviteRequest(22, 3, 42));
    add(list, new AcceptInviteResponse(22, ResponseError(longText("Invitations are not supported"))));
    add(list, new InviteAcceptedEvent(3, 43));
    add(list, new DeclineInviteRequest(23, 3, 42));
    add(list, new DeclineInviteResponse(23, ResponseError(longText("Invitations are not supported"))));
    add(list, new InviteDeclinedEvent(3, 43));
}
}
