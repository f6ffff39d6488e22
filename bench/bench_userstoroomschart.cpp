// The users-to-rooms chart checksum, computed for every synchronisation request, against a plain SHA-1
// of the same number of canonical bytes: the difference is the cost of walking the chart and writing
// each membership's properties.
#include <persistent_data_entities/UsersToRoomsChart.h>

#include <benchmark/benchmark.h>

#include <QCryptographicHash>

namespace
{
UsersToRoomsChart chartOf(qint64 users, qint64 rooms)
{
    UsersToRoomsChart::LastModifiedById userTimes, roomTimes;
    QList<UserToRoomRelation> memberships;
    for (qint64 id = 1; id <= users; ++id)
        userTimes.insert(id, 1700000000000 + id);
    for (qint64 id = 1; id <= rooms; ++id)
        roomTimes.insert(id, 1700000000000 + id);
    // Every user in two rooms.
    for (qint64 id = 1; id <= users; ++id) {
        memberships.append(UserToRoomRelation(id, id % rooms + 1, {}));
        memberships.append(UserToRoomRelation(id, (id + 1) % rooms + 1, {}));
    }
    return UsersToRoomsChart(1, userTimes, roomTimes, memberships);
}

qsizetype canonicalSize(const UsersToRoomsChart& chart)
{
    const qsizetype propertiesSize = UserToRoomRelationProperties().toByteArray().size();
    return 9 + 16 * (chart.userIdToLastModifiedPairs().size() + chart.roomIdToLastModifiedPairs().size())
           + (16 + propertiesSize) * chart.userToRoomRelations().size();
}
}

static void BM_UsersToRoomsChartChecksum(benchmark::State& state)
{
    const UsersToRoomsChart chart = chartOf(state.range(0), state.range(0) / 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.checksum());
    state.SetBytesProcessed(int64_t(state.iterations()) * canonicalSize(chart));
}
BENCHMARK(BM_UsersToRoomsChartChecksum)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_Sha1OfChartSizedBytes(benchmark::State& state)
{
    const QByteArray bytes(canonicalSize(chartOf(state.range(0), state.range(0) / 10)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_Sha1OfChartSizedBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
