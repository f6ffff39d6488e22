/*
 * Packs the message properties into one keyed map and unpacks them again. Each property has its
 * own key, so the order of the inserts and lookups carries no meaning. The read marks, meeting
 * time and reactions are nested byte arrays that their own classes encode and decode, while the
 * rest are plain map values. A separate path extracts just the read marks.
 */
#include <persistent_data_entities/TextMessageProperties.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgMap.h>

namespace
{
// Keys of the byte form; stored blobs depend on them.
enum TextMessagePropertyKey : qint16 {
    // A new property needs an unused number. Swapping 4 and 5, for example, would turn the type of
    // every stored issue into its status, since both are read as qint8.
    PriorityKey = 1,
    LastEditedUtcMillisKey = 2,
    ReadTimestampsKey = 3,
    IssueTypeKey = 4,
    IssueStatusKey = 5,
    IssueAssigneesKey = 6,
    DateTimeDurationKey = 7,
    RepliedToTextMessageIdKey = 8,
    UserReactionsKey = 9,
};
}

TextMessageProperties TextMessageProperties::fromByteArray(const QByteArray& bytes)
{
    TextMessageProperties properties;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return properties;
    // The priorities run from 0 to 5, so -1 makes a missing key reach fromInt as an unknown value.
    // A fallback of 0 would pass for a real Blocker.
    properties.m_priority = TextMessagePriority::fromInt(map.value(PriorityKey, qint8(-1)));
    properties.m_lastEditedUtcMillis = map.value(LastEditedUtcMillisKey, qint64(0));
    properties.m_textMessageReadTimestamps =
        TextMessageReadTimestamps::fromByteArray(map.value(ReadTimestampsKey, QByteArray()));
    properties.m_issueType = IssueType::fromInt(map.value(IssueTypeKey, qint8(-1)));
    properties.m_issueStatus = IssueStatus::fromInt(map.value(IssueStatusKey, qint8(-1)));
    properties.m_issueAssignees = FlatSet<qint64>(map.value(IssueAssigneesKey, QList<qint64>()));
    properties.m_dateTimeDuration = DateTimeDuration::fromByteArray(map.value(DateTimeDurationKey, QByteArray()));
    // The fallback equals the member's initial value, so a blob without this key means "replies to
    // nothing".
    properties.m_repliedToTextMessageId = map.value(RepliedToTextMessageIdKey, qint64(-1));
    properties.m_textMessageUserReactions =
        TextMessageUserReactions::fromByteArray(map.value(UserReactionsKey, QByteArray()));
    return properties;
}

QByteArray TextMessageProperties::toByteArray() const
{
    ArgMap map;
    // The cast fixes the stored type, which must be the one fromByteArray asks for: a mistyped key
    // reads back as its default.
    map.insert(PriorityKey, qint8(m_priority.intValue()));
    map.insert(LastEditedUtcMillisKey, m_lastEditedUtcMillis);
    map.insert(ReadTimestampsKey, m_textMessageReadTimestamps.toByteArray());
    map.insert(IssueTypeKey, qint8(m_issueType.intValue()));
    map.insert(IssueStatusKey, qint8(m_issueStatus.intValue()));
    map.insert(IssueAssigneesKey, m_issueAssignees.values());
    map.insert(DateTimeDurationKey, m_dateTimeDuration.toByteArray());
    map.insert(RepliedToTextMessageIdKey, m_repliedToTextMessageId);
    map.insert(UserReactionsKey, m_textMessageUserReactions.toByteArray());
    return map.toByteArray();
}

// Uses the same key and nested decoder as fromByteArray, so both give the same marks for one blob.
// Bytes that are no map give an empty result, as if nobody had read the message.
TextMessageReadTimestamps TextMessageProperties::textMessageReadTimestampsFromByteArray(const QByteArray& bytes)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return {};
    return TextMessageReadTimestamps::fromByteArray(map.value(ReadTimestampsKey, QByteArray()));
}

QString TextMessageProperties::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_priority.name()", m_priority.name());
    builder.add("m_lastEditedUtcMillis", m_lastEditedUtcMillis);
    builder.add("m_textMessageReadTimestamps.toString()", m_textMessageReadTimestamps.toString());
    builder.add("m_issueType.name()", m_issueType.name());
    builder.add("m_issueStatus.name()", m_issueStatus.name());
    builder.appendInt64List("m_issueAssignees", m_issueAssignees.values());
    builder.add("m_dateTimeDuration.toDebugString()", m_dateTimeDuration.toDebugString());
    builder.add("m_repliedToTextMessageId", m_repliedToTextMessageId);
    return builder.toString();
}
