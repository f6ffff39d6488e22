// Page lists of a room's last-modified map, as built for every sync request of a client, against
// one raw SHA-1 over the same 16-byte entries (the least any page list must cost).
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QtEndian>

namespace
{
constexpr qint64 roomMessages = 100000;

EntityIdToLastModifiedMap roomMap()
{
    EntityIdToLastModifiedMap map;
    for (qint64 id = 1; id <= roomMessages; ++id)
        map.insert(map.cend(), id * 3, 1700000000000 + id * 17);
    return map;
}
}

static void BM_EntityPageList(benchmark::State& state)
{
    const EntityIdToLastModifiedMap map = roomMap();
    for (auto _ : state) {
        EntityPageList pages = map.toEntityPageList(state.range(0));
        benchmark::DoNotOptimize(pages);
    }
    state.SetItemsProcessed(state.iterations() * roomMessages);
    state.SetBytesProcessed(state.iterations() * roomMessages * 16);
}
BENCHMARK(BM_EntityPageList)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_Sha1RawOverRoomEntries(benchmark::State& state)
{
    const EntityIdToLastModifiedMap map = roomMap();
    QByteArray bytes;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qint64 le[2] = {qToLittleEndian(it.key()), qToLittleEndian(it.value())};
        bytes.append(reinterpret_cast<const char*>(le), sizeof le);
    }
    for (auto _ : state) {
        QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations() * roomMessages);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Sha1RawOverRoomEntries)->Unit(benchmark::kMillisecond);
