/*
 * Turns the collection, health and camera frame fields of the messages into argument list elements
 * and back. Values packed into one byte array element are decoded from the bytes that bytesAt
 * gives, while ping times and intercom summaries spread over many elements and read on to the end
 * of the list, so no field can follow them. Each write has to append in the order its reader
 * expects. A camera frame carries its wire bytes along from decoding, and encoded() and
 * toByteArray() reuse them instead of serializing again.
 */
#include <client_server_protocol/src/SessionFieldCodecs.h>

#include <client_server_protocol/src/impl/NetworkMessageUtil.h>
#include <client_server_protocol/src/impl/ServerHealthSerializer.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/serialization/ByteArrayReader.h>

#include <QDebug>
#include <QStringList>

namespace client_server_protocol
{
using client_server_protocol_impl::NetworkMessageUtil;
using client_server_protocol_impl::SvcVideoFrameSerializer;
using client_server_protocol_impl::UserSessionInfoSerializer;

// Entries come in ascending user id, the map's own order; an empty map gives "{}".
QString presenceStatusesText(const PresenceStatusesByUserId& presenceStatuses)
{
    QString text = QStringLiteral("{");
    for (auto it = presenceStatuses.cbegin(); it != presenceStatuses.cend(); ++it) {
        if (it != presenceStatuses.cbegin())
            text += QStringLiteral(", ");
        text += QString::number(it.key()) + u':' + it.value().name();
    }
    return text + u'}';
}

EncodedSvcVideoFrame EncodedSvcVideoFrame::encoded() const
{
    // The flag decides, not the emptiness of the bytes: a frame read from an empty array has a
    // known byte form too and is not written again.
    return m_hasBytes ? *this : EncodedSvcVideoFrame(*this, SvcVideoFrameSerializer::toByteArray(*this));
}

// Keeps nothing: without known bytes, each call serializes the frame anew. A caller that sends one
// frame many times should hold the result of encoded().
QByteArray EncodedSvcVideoFrame::toByteArray() const
{
    return m_hasBytes ? m_bytes : SvcVideoFrameSerializer::toByteArray(*this);
}

namespace message_fields
{
namespace
{
// 8 bytes of user id, 2 of latency and 2 of jitter; decode and write below must both keep to this
// layout.
constexpr qint64 kPingScoreRecordSize = 12;

IntercomPeers peersFrom(const QList<qint64>& roomIds)
{
    // The detour through FlatSet sorts the ids and drops repeats, so 7, 3, 7 becomes 3, 7.
    return IntercomPeers(FlatSet<qint64>(roomIds).values());
}
}

bool PingScoreRecords::decode(const ArgList& args, qint64 index, PingScoresByUserId* out)
{
    const QByteArray bytes = bytesAt(args, index);
    ByteArrayReader reader(bytes);
    // A whole record must be left before the three reads, which is why their results go unchecked.
    // From 30 bytes, two records are taken and the last 6 bytes ignored.
    while (reader.bytesAvailable() >= kPingScoreRecordSize) {
        qint64 userId = 0;
        qint16 latency = 0;
        qint16 jitter = 0;
        reader.readInt64(&userId);
        reader.readInt16(&latency);
        reader.readInt16(&jitter);
        // After the records already under the user, so that the wire order survives.
        out->insert(out->upperBound(userId), userId, PingScore(latency, jitter));
    }
    return true;
}

void PingScoreRecords::write(ArgList& args, const PingScoresByUserId& value)
{
    QByteArray bytes;
    bytes.reserve(value.size() * kPingScoreRecordSize);
    // Users go out in ascending id, each one's records in their stored order: records read for
    // users 5, 3, 5 are written as 3, 5, 5, with the two of user 5 in the same sequence as before.
    for (auto it = value.cbegin(); it != value.cend(); ++it) {
        ByteArrayUtil::appendInt64(bytes, it.key());
        ByteArrayUtil::appendInt16(bytes, it.value().latencyInMillis());
        ByteArrayUtil::appendInt16(bytes, it.value().jitterInMillis());
    }
    args.append(bytes);
}

// The label is unused because each entry is named by its user id; a user with two sessions gives
// two entries of the same name.
void PingScoreRecords::show(ToStringBuilder& builder, const char*, const PingScoresByUserId& value)
{
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        builder.add(QString::number(it.key()), it.value().toString());
}

bool PingTimePairs::read(const ArgList& args, qint64 index, PingTimes* out)
{
    // With an odd number of elements left, the last user id has no partner: reading its times
    // fails and the user is stored with an empty list.
    for (; index < args.count(); index += 2) {
        qint64 userId = 0;
        QList<qint16> times;
        // Resets whatever a failed read may have left, so that the fallback is exactly 0 here and
        // an empty list below.
        if (!args.read(index, &userId))
            userId = 0;
        if (!args.read(index + 1, &times))
            times.clear();
        out->insert(userId, times);
    }
    return true;
}

void PingTimePairs::write(ArgList& args, const PingTimes& value)
{
    const PingTimes::Map& map = value.timesByUserId();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.append(it.key());
        args.append(it.value());
    }
}

bool PresenceStatusRecords::decode(const ArgList& args, qint64 index, PresenceStatusesByUserId* out)
{
    NetworkMessageUtil::presenceStatusesFromByteArray(bytesAt(args, index), out);
    return true;
}

void PresenceStatusRecords::write(ArgList& args, const PresenceStatusesByUserId& value)
{
    args.append(NetworkMessageUtil::presenceStatusesToByteArray(value));
}

void PresenceStatusRecords::show(ToStringBuilder& builder, const char* label, const PresenceStatusesByUserId& value)
{
    builder.add(QString::fromLatin1(label), presenceStatusesText(value));
}

bool IntercomSummaryGroups::read(const ArgList& args, qint64 index, QList<UserIntercomSummary>* out)
{
    // Starting at the end of the list is valid and gives no summaries. With 7 elements and index
    // 1, the first group is read, then the second fails after its user id; the summary already
    // appended stays in the output.
    for (; index < args.count(); index += 5) {
        qint64 userId = 0;
        QList<qint64> sets[4];
        if (!args.read(index, &userId))
            return false;
        for (qint64 i = 0; i < 4; ++i)
            if (!args.read(index + 1 + i, &sets[i]))
                return false;
        out->append(UserIntercomSummary(userId, peersFrom(sets[0]), peersFrom(sets[1]), peersFrom(sets[2]),
                                        peersFrom(sets[3])));
    }
    return true;
}

void IntercomSummaryGroups::write(ArgList& args, const QList<UserIntercomSummary>& value)
{
    for (const UserIntercomSummary& summary : value) {
        args.append(summary.userId());
        // These four must stay in the order of sets[0] to sets[3] in read, which is also the
        // constructor's order; all are lists of room ids, so a swap would still parse but change
        // their meaning.
        args.append(summary.peersToReceiveAudioFrom().roomIds());
        args.append(summary.peersToStreamAudioTo().roomIds());
        args.append(summary.peersToReceiveCameraFrom().roomIds());
        args.append(summary.peersToStreamCameraTo().roomIds());
    }
}

void IntercomSummaryGroups::show(ToStringBuilder& builder, const char* label, const QList<UserIntercomSummary>& value)
{
    QStringList summaries;
    summaries.reserve(value.size());
    for (const UserIntercomSummary& summary : value)
        summaries.append(summary.toString());
    builder.add(QString::fromLatin1(label), u'{' + summaries.join(QStringLiteral(", ")) + u'}');
}

bool HealthSample::decode(const ArgList& args, qint64 index, KorvelServerHealth* out)
{
    ServerHealthSerializer::fromByteArray(bytesAt(args, index), out);
    // A null sample is the only sign of failure looked at here.
    if (!out->isNull())
        return true;
    qCritical() << "Cannot create ChatServerHealth from QByteArray";
    return false;
}

void HealthSample::write(ArgList& args, const KorvelServerHealth& value)
{
    args.append(ServerHealthSerializer::toByteArray(value));
}

bool SessionInfoRecords::decode(const ArgList& args, qint64 index, UserSessionInfoList* out)
{
    return UserSessionInfoSerializer::fromByteArray(bytesAt(args, index), out);
}

void SessionInfoRecords::write(ArgList& args, const UserSessionInfoList& value)
{
    args.append(UserSessionInfoSerializer::toByteArray(value));
}

bool SvcFrame::decode(const ArgList& args, qint64 index, EncodedSvcVideoFrame* out)
{
    const QByteArray bytes = bytesAt(args, index);
    // Parsed into a local first, so a refused frame leaves the output untouched. On success the
    // received bytes are stored beside the frame, ready to be sent on unchanged.
    SvcVideoFrame frame;
    if (!SvcVideoFrameSerializer::fromByteArray(bytes, &frame))
        return false;
    *out = EncodedSvcVideoFrame(frame, bytes);
    return true;
}
}
}
