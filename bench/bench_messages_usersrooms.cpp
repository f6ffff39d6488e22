// The user list answer: UsersByUserIdsResponse of many users written (toArgs), against the
// client-bound user list writer alone on the same users in the same run. The response is built
// outside the loop, as the handler builds it once; what it adds on writing is the ArgList around
// the bytes.
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <benchmark/benchmark.h>

namespace
{
UserSet users(qint64 count)
{
    QList<User> list;
    for (qint64 id = 1; id <= count; ++id) {
        UserProperties profile;
        profile.setFirstName(QStringLiteral("First%1").arg(id));
        profile.setLastName(QStringLiteral("Last%1").arg(id));
        profile.setEmailAddress(QStringLiteral("user%1@example.org").arg(id));
        list.append(User(id, QStringLiteral("user%1").arg(id), QString(), UserStatus::Active, id % 10 == 0, profile,
                         1700000000000 + id, 1700000000000 + id));
    }
    return UserSet(list);
}

void BM_UserListWriter(benchmark::State& state)
{
    const UserSet set = users(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(client_server_protocol_impl::UserSerializer::toByteArray(set.list()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UsersByUserIdsResponseWritten(benchmark::State& state)
{
    const client_server_protocol::UsersByUserIdsResponse response(1, users(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(response.toArgs());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}

BENCHMARK(BM_UserListWriter)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsersByUserIdsResponseWritten)->Arg(10000)->Unit(benchmark::kMillisecond);
