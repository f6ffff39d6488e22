/*
 * Turns a list of intercom summaries into a flat argument list and back. The request id comes
 * first, then groups of five elements with no count before them, so the reader goes on until the
 * arguments end. Reading is all or nothing: one bad or incomplete group gives the null response,
 * not the summaries read so far. The request id and the error live in the Response base; the
 * writer sends the id but not the error.
 */
#include "UserIntercomSummariesResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
namespace
{
// Going through FlatSet sorts the ids and drops repeats: 7, 3, 7 from the wire becomes 3, 7.
IntercomPeers peersFrom(const QList<qint64>& roomIds)
{
    return IntercomPeers(FlatSet<qint64>(roomIds).values());
}
}

UserIntercomSummariesResponse::UserIntercomSummariesResponse()
    : Response(NetworkMessageType::UserIntercomSummariesResponse)
{
}

// The summaries stay empty and toArgs() writes no error, so this form reads back as a valid
// response without summaries.
UserIntercomSummariesResponse::UserIntercomSummariesResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UserIntercomSummariesResponse, requestId, error)
{
}

UserIntercomSummariesResponse::UserIntercomSummariesResponse(int requestId,
                                                             const QList<UserIntercomSummary>& userIntercomSummaries)
    : Response(NetworkMessageType::UserIntercomSummariesResponse, requestId, ResponseError())
    , m_userIntercomSummaries(userIntercomSummaries)
{
}

UserIntercomSummariesResponse UserIntercomSummariesResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    QList<UserIntercomSummary> summaries;
    // Checked after the id too: a list without it is no answer to any request.
    while (!reader.hasError() && reader.hasNext()) {
        // A right list has 1 + 5n elements, 11 for two summaries. A twelfth would be read as the
        // user id of a third group, whose missing lists then make the whole message wrong.
        const qint64 userId = reader.readInt64();
        const QList<qint64> receiveAudio = reader.readInt64List();
        const QList<qint64> streamAudio = reader.readInt64List();
        const QList<qint64> receiveCamera = reader.readInt64List();
        const QList<qint64> streamCamera = reader.readInt64List();
        if (reader.hasError())
            break;
        // The four sets share one type, so the compiler would not notice a swap: keep this order
        // in step with the reads above and with toArgs().
        summaries.append(UserIntercomSummary(userId, peersFrom(receiveAudio), peersFrom(streamAudio),
                                             peersFrom(receiveCamera), peersFrom(streamCamera)));
    }
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::UserIntercomSummariesResponse, args);
        return UserIntercomSummariesResponse();
    }
    return UserIntercomSummariesResponse(requestId, summaries);
}

ArgList UserIntercomSummariesResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    for (const UserIntercomSummary& summary : m_userIntercomSummaries) {
        args.append(summary.userId());
        args.append(summary.peersToReceiveAudioFrom().roomIds());
        args.append(summary.peersToStreamAudioTo().roomIds());
        args.append(summary.peersToReceiveCameraFrom().roomIds());
        args.append(summary.peersToStreamCameraTo().roomIds());
    }
    return args;
}

QString UserIntercomSummariesResponse::toString() const
{
    QStringList summaries;
    summaries.reserve(m_userIntercomSummaries.size());
    for (const UserIntercomSummary& summary : m_userIntercomSummaries)
        summaries.append(summary.toString());
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_userIntercomSummaries", u'{' + summaries.join(QStringLiteral(", ")) + u'}');
    return builder.toString();
}
}
