// The protocol's costly byte forms: the budgeted message list of a response, its reading back, the
// users-to-rooms chart and the packed last-modified map, each against a plain copy of the same number
// of bytes and, for the list, against appending ready message forms to an ArgList (the list form
// without serializing a message or checking the budget).
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <benchmark/benchmark.h>

#include <qtaux_core/serialization/ArgList.h>

#include <cstring>

using client_server_protocol::TextMessageSerializer;
using client_server_protocol_impl::NetworkMessageUtil;

namespace
{
// Ids run from 1 to count without gaps, so the list is in ascending id order and the same count
// gives the same messages on every call. A count of 0 gives an empty list.
QList<TextMessage> textMessages(qint64 count)
{
    QList<TextMessage> messages;
    for (qint64 id = 1; id <= count; ++id) {
        TextMessageProperties properties;
        // One read timestamp per message keeps the properties from being empty, so their map is
        // part of what gets serialized and read back.
        properties.textMessageReadTimestamps().insert(7, 1700000000000 + id);
        // The letter follows the id, so neighbouring texts differ: id 1 gives 400 times 'b', id 25
        // gives 'z' and id 26 wraps round to 'a'.
        messages.append(TextMessage(id, 7, 3, 0, TextMessageType::Regular, TextMarkupType::TextHtml,
                                    QString(400, QChar(char16_t(u'a' + id % 26))), properties, 1700000000000 + id,
                                    1700000000000 + id));
    }
    return messages;
}

// Every user gets two memberships, so 1000 users give 101 rooms and 2000 memberships.
UsersToRoomsChart chart(qint64 users)
{
    // The added 1 keeps the divisor of the modulo below above zero even for fewer than 10 users.
    const qint64 rooms = users / 10 + 1;
    UsersToRoomsChart::LastModifiedById userTimes, roomTimes;
    QList<UserToRoomRelation> memberships;
    for (qint64 id = 1; id <= users; ++id)
        userTimes.insert(id, 1700000000000 + id);
    for (qint64 id = 1; id <= rooms; ++id)
        roomTimes.insert(id, 1700000000000 + id);
    for (qint64 id = 1; id <= users; ++id) {
        // The two rooms are neighbours, and the modulo wraps the last one round to the first: with
        // 101 rooms, user 100 gets rooms 101 and 1, user 101 gets rooms 1 and 2. Adding 1 after
        // the modulo keeps room ids within 1 to rooms.
        memberships.append(UserToRoomRelation(id, id % rooms + 1, {}));
        memberships.append(UserToRoomRelation(id, (id + 1) % rooms + 1, {}));
    }
    return UsersToRoomsChart(1, userTimes, roomTimes, UserToRoomRelationSet(memberships).list());
}

// The baseline for the serializers. Both buffers are allocated before the loop, so the timing
// covers the copy alone.
void copyBytes(benchmark::State& state, qsizetype size)
{
    const QByteArray from(size, 'x');
    QByteArray to(size, Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(to.data(), from.constData(), size_t(size));
        // Passing the pointer out and then clobbering memory makes the compiler treat the copied
        // bytes as read. Without the pair it could drop the copy, as nothing else looks at the
        // target.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
}

static void BM_TextMessagesToResponseBytes(benchmark::State& state)
{
    const QList<TextMessage> messages = textMessages(state.range(0));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = TextMessageSerializer::toResponseByteArray(messages);
        // Measured on the result, so the reported rate counts the bytes really produced and not an
        // estimate from the message count.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_TextMessagesToResponseBytes)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_ReadyMessageFormsIntoArgList(benchmark::State& state)
{
    QList<QByteArray> forms;
    // The messages are serialized here, before the timed loop, which leaves only the appending and
    // the final toByteArray to be measured.
    for (const TextMessage& message : textMessages(state.range(0)))
        forms.append(TextMessageSerializer::toByteArray(message));
    qsizetype size = 0;
    for (auto _ : state) {
        ArgList args;
        for (const QByteArray& form : forms)
            args.append(form);
        size = args.toByteArray().size();
        benchmark::DoNotOptimize(args);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_ReadyMessageFormsIntoArgList)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_TextMessageSetFromBytes(benchmark::State& state)
{
    const QByteArray bytes = TextMessageSerializer::toResponseByteArray(textMessages(state.range(0)));
    for (auto _ : state) {
        // A new set for each pass, so no pass starts with the messages of the one before. Its
        // destruction is part of the timed body.
        TextMessageSet set;
        benchmark::DoNotOptimize(TextMessageSerializer::fromByteArray(bytes, &set));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_TextMessageSetFromBytes)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_MemcpyOfTextMessageList(benchmark::State& state)
{
    // The list is serialized once, just to learn its length; copyBytes fills its own buffer of
    // that size.
    copyBytes(state, TextMessageSerializer::toResponseByteArray(textMessages(state.range(0))).size());
}
BENCHMARK(BM_MemcpyOfTextMessageList)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_UsersToRoomsChartToBytes(benchmark::State& state)
{
    const UsersToRoomsChart value = chart(state.range(0));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = NetworkMessageUtil::toByteArray(value);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_UsersToRoomsChartToBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_UsersToRoomsChartFromBytes(benchmark::State& state)
{
    const QByteArray bytes = NetworkMessageUtil::toByteArray(chart(state.range(0)));
    for (auto _ : state) {
        UsersToRoomsChart read;
        benchmark::DoNotOptimize(NetworkMessageUtil::fromByteArray(bytes, &read));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_UsersToRoomsChartFromBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_MemcpyOfUsersToRoomsChart(benchmark::State& state)
{
    copyBytes(state, NetworkMessageUtil::toByteArray(chart(state.range(0))).size());
}
// The same user counts as the two chart benchmarks above, so the rates can be compared size by
// size.
BENCHMARK(BM_MemcpyOfUsersToRoomsChart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Ascending ids, as written: each record goes in at the end without a search.
static void BM_LastModifiedMapFromBytes(benchmark::State& state)
{
    QMap<qint64, qint64> map;
    for (qint64 id = 1; id <= state.range(0); ++id)
        map.insert(id, 1700000000000 + id);
    const QByteArray bytes = NetworkMessageUtil::toByteArray(map);
    for (auto _ : state) {
        // Starting empty matters here: in a map kept between passes, the ids would already be
        // present.
        QMap<qint64, qint64> read;
        benchmark::DoNotOptimize(NetworkMessageUtil::fromByteArray(bytes, &read));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LastModifiedMapFromBytes)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
