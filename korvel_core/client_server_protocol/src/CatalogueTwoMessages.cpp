// The second half of the catalogue (calls, intercom, entity changes, option changes, media): the
// parsers, writers and debug texts of its classes, from their field lists.
#include <client_server_protocol/src/CatalogueTwoMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
// The fallback covers numbers outside the table of 0 to 6: a reason of 7 is logged with the first
// text and becomes Failed. CallEndedEvent, defined further down, relies on this for its reason
// field.
KORVEL_ENUMERATION_DEFINITIONS_WITH_NAME_LOG_TEXT(CallEndReason, "Unexpected CallEndReason value:", CallEndReason::Failed,
                                                  "Unhandled m_value:")

namespace
{
// Gives the room ids in the form they travel in. Passing them through a FlatSet sorts them and
// drops repeats, so equal peer sets produce equal lists whatever order the summary holds: 7, 3, 7
// is written as 3, 7.
QList<qint64> ascendingIds(const IntercomPeers& peers)
{
    return FlatSet<qint64>(peers.roomIds()).values();
}

// The receiving counterpart of ascendingIds. It normalises again because a sender's list may be
// unsorted or hold repeats.
IntercomPeers peersOf(const QList<qint64>& roomIds)
{
    return IntercomPeers(FlatSet<qint64>(roomIds).values());
}
}

// Reads kWidth consecutive elements starting at index: the user id at index, then the peer sets at
// index + 1 to index + 4. The four lists have the same type, so a changed order would still read
// without error but would swap audio with camera or receiving with streaming; keep it equal to the
// order in write and in the UserIntercomSummary constructor.
bool message_fields::IntercomSummaryElements::read(const ArgList& args, qint64 index, UserIntercomSummary* out)
{
    // Locals hold the elements until all five have read, so *out is left untouched when the
    // function returns false.
    qint64 userId = 0;
    QList<qint64> receiveAudio;
    QList<qint64> streamAudio;
    QList<qint64> receiveCamera;
    QList<qint64> streamCamera;
    if (!args.read(index, &userId) || !args.read(index + 1, &receiveAudio) || !args.read(index + 2, &streamAudio)
        || !args.read(index + 3, &receiveCamera) || !args.read(index + 4, &streamCamera))
        return false;
    *out = UserIntercomSummary(userId, peersOf(receiveAudio), peersOf(streamAudio), peersOf(receiveCamera),
                               peersOf(streamCamera));
    return true;
}

// Appends exactly five elements, matching kWidth and the offsets used by read. An empty peer set
// still appends its empty list, which keeps the later elements in place.
void message_fields::IntercomSummaryElements::write(ArgList& args, const UserIntercomSummary& summary)
{
    args.append(qint64(summary.userId()));
    args.append(ascendingIds(summary.peersToReceiveAudioFrom()));
    args.append(ascendingIds(summary.peersToStreamAudioTo()));
    args.append(ascendingIds(summary.peersToReceiveCameraFrom()));
    args.append(ascendingIds(summary.peersToStreamCameraTo()));
}

// One line for each message class declared in the header; a class added there needs its line here
// to get its bodies. The second argument picks the variant: kNoNullEntry for the three basic
// permission events, whose debug text omits the null flag, kEmptyTail for the created and updated
// text message events, which write an extra empty element, and kUsualForm for the others. Changing
// a kEmptyTail line alters what goes on the wire, not just the debug text.
KORVEL_DEFINE_MESSAGE(AcceptInviteRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AcceptInviteResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentChecksumCalculationProgressBroadcast, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentCreatedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentDeletedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentUpdatedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentUploadProgressEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(AudioFrameEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(BasicGlobalPermissionsChangedEvent, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(BasicPrivateRoomPermissionsChangedEvent, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(BasicPublicRoomPermissionsChangedEvent, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(CallAcceptedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(CallEndedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(CameraSnapshotBroadcast, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeclineInviteRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeclineInviteResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DirectoryServerOptionsChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(IncomingCallEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(InviteAcceptedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(InviteDeclinedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(InviteReceivedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(NotifyScreenSharingFinishedCommand, kUsualForm)
KORVEL_DEFINE_MESSAGE(PushNotificationOptionsChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(RemoteUserInputEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendInviteRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendInviteResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerSslOptionsChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SmtpServerOptionsChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SvcVideoFrameEventConfirmationCommand, kUsualForm)
KORVEL_DEFINE_MESSAGE(TextMessageCreatedEvent, kEmptyTail)
KORVEL_DEFINE_MESSAGE(TextMessageDeletedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(TextMessageUpdatedEvent, kEmptyTail)
KORVEL_DEFINE_MESSAGE(TransmitAudioFrameCommand, kUsualForm)
KORVEL_DEFINE_MESSAGE(TypingStateBroadcast, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserIntercomSummaryUpdatedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserPictureChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSelfRegistrationOptionsChangedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSessionCreatedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSessionDeletedEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserSessionInfoUpdatedEvent, kUsualForm)
}
