/*
 * Turns a chart into bytes and back by nesting: each map becomes an ArgList of its own, whose
 * bytes are then one argument of the outer list. One pair of templates walks both kinds of map,
 * while readValue and appendValue choose the form of the value by its type. Arguments carry no
 * names, so the reads must follow the order of the writes.
 */
#include <persistent_data_entities/DiscussionChartSerializer.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace
{
template <typename Value>
Value readValue(ArgReader& reader);

// The value type appears only in the return type, so the reader is chosen by specialization, where
// appendValue can use plain overloads.
template <>
FlatSet<qint64> readValue(ArgReader& reader)
{
    // The set sorts and drops repeats, so a list stored out of order still gives a valid set.
    return FlatSet<qint64>(reader.readInt64List());
}

template <>
qint64 readValue(ArgReader& reader)
{
    return reader.readInt64();
}

void appendValue(ArgList& args, const FlatSet<qint64>& ids)
{
    args.append(ids.values());
}

void appendValue(ArgList& args, qint64 value)
{
    args.append(value);
}

template <typename Value>
QByteArray mapToByteArray(const QMap<qint64, Value>& map)
{
    ArgList args;
    // The map {5: {7, 9}, 8: {10}} becomes the four arguments 5, [7, 9], 8, [10]. No count is
    // written; the reader goes on until nothing is left.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.append(it.key());
        appendValue(args, it.value());
    }
    return args.toByteArray();
}

template <typename Value>
bool mapFromByteArray(const QByteArray& bytes, QMap<qint64, Value>* out)
{
    ArgReader reader(bytes);
    QMap<qint64, Value> map;
    while (reader.hasNext()) {
        const qint64 key = reader.readInt64();
        Value value = readValue<Value>(reader);
        // Tested after both reads and before the insert, so a pair with an unreadable half never
        // enters the map.
        if (reader.hasError())
            break;
        map.insert(key, std::move(value));
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *out = std::move(map);
    return true;
}
}

QByteArray DiscussionChartSerializer::toByteArray(const DiscussionChart& chart)
{
    // A chart that is not null but has no messages still writes its room id and three empty parts,
    // which keeps it distinct from the null chart.
    if (chart.isNull())
        return {};
    ArgList args;
    args.append(chart.roomId());
    args.append(chart.topLevelTextMessageIds().values());
    args.append(toByteArray(chart.topLevelTextMessageIdToDiscussionTextMessageIds()));
    args.append(toByteArray(chart.textMessageIdToCreatedUtcMillis()));
    return args.toByteArray();
}

QByteArray DiscussionChartSerializer::toByteArray(const QMap<qint64, FlatSet<qint64>>& idToIds)
{
    return mapToByteArray(idToIds);
}

QByteArray DiscussionChartSerializer::toByteArray(const QMap<qint64, qint64>& idToValue)
{
    return mapToByteArray(idToValue);
}

DiscussionChart DiscussionChartSerializer::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    const qint64 roomId = reader.readInt64();
    const FlatSet<qint64> topLevelIds(reader.readInt64List());
    QMap<qint64, FlatSet<qint64>> discussions;
    // The nested bytes get a reader of their own, whose errors do not show in the outer one, so
    // both results need a test.
    if (!fromByteArray(reader.readByteArray(), &discussions))
        return {};
    QMap<qint64, qint64> createdUtcMillis;
    if (!fromByteArray(reader.readByteArray(), &createdUtcMillis))
        return {};
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return DiscussionChart(roomId, topLevelIds, discussions, createdUtcMillis);
}

bool DiscussionChartSerializer::fromByteArray(const QByteArray& bytes, QMap<qint64, FlatSet<qint64>>* out)
{
    return mapFromByteArray(bytes, out);
}

bool DiscussionChartSerializer::fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* out)
{
    return mapFromByteArray(bytes, out);
}
