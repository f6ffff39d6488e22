/*
 * Carries one user's intercom summary as five positional arguments: the user id, then the room ids
 * of the four peer sets. Both directions pass the ids through a FlatSet, so they are ascending and
 * unique whatever order the sender or the local summary had. A list that cannot be read is logged
 * and becomes the null event.
 */
#include "UserIntercomSummaryUpdatedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::UserIntercomSummaryUpdatedEvent;

// Sorting on the way out makes equal sets give equal lists: rooms 9, 2 and rooms 2, 9 both travel
// as 2, 9.
QList<qint64> ascendingIds(const IntercomPeers& peers)
{
    return FlatSet<qint64>(peers.roomIds()).values();
}

IntercomPeers peersOf(const QList<qint64>& roomIds)
{
    return IntercomPeers(FlatSet<qint64>(roomIds).values());
}
}

UserIntercomSummaryUpdatedEvent::UserIntercomSummaryUpdatedEvent()
    : NetworkMessage(kType, true)
{
}

UserIntercomSummaryUpdatedEvent::UserIntercomSummaryUpdatedEvent(const UserIntercomSummary& userIntercomSummary)
    : NetworkMessage(kType, false)
    , m_userIntercomSummary(userIntercomSummary)
{
}

UserIntercomSummaryUpdatedEvent UserIntercomSummaryUpdatedEvent::fromArgs(const ArgList& args)
{
    qint64 userId = 0;
    QList<qint64> receiveAudio;
    QList<qint64> streamAudio;
    QList<qint64> receiveCamera;
    QList<qint64> streamCamera;
    // Reading stops at the first missing or mistyped element. The count is not checked, so
    // elements after the fifth are ignored.
    if (!args.read(0, &userId) || !args.read(1, &receiveAudio) || !args.read(2, &streamAudio)
        || !args.read(3, &receiveCamera) || !args.read(4, &streamCamera)) {
        logWrongArgs(kType, args);
        return UserIntercomSummaryUpdatedEvent();
    }
    return UserIntercomSummaryUpdatedEvent(UserIntercomSummary(userId, peersOf(receiveAudio), peersOf(streamAudio),
                                                               peersOf(receiveCamera), peersOf(streamCamera)));
}

ArgList UserIntercomSummaryUpdatedEvent::toArgs() const
{
    ArgList args;
    // The positions written here are the indexes 0 to 4 that fromArgs() reads. The event's null
    // flag is not among them.
    args.append(qint64(m_userIntercomSummary.userId()));
    args.append(ascendingIds(m_userIntercomSummary.peersToReceiveAudioFrom()));
    args.append(ascendingIds(m_userIntercomSummary.peersToStreamAudioTo()));
    args.append(ascendingIds(m_userIntercomSummary.peersToReceiveCameraFrom()));
    args.append(ascendingIds(m_userIntercomSummary.peersToStreamCameraTo()));
    return args;
}

QString UserIntercomSummaryUpdatedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userIntercomSummary.toString()", m_userIntercomSummary.toString());
    return builder.toString();
}
}
