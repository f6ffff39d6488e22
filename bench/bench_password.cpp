// The price of one password check at the default Argon2id cost, read against the unsalted SHA-1
// of the same text that it replaces.
#include <persistent_data_entities/PasswordHash.h>

#include <benchmark/benchmark.h>

#include <QCryptographicHash>

static const QString kPassword = QStringLiteral("correct horse battery staple");

static void BM_PasswordSha1Hex(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordHash::sha1Hex(kPassword));
}
BENCHMARK(BM_PasswordSha1Hex);

static void BM_PasswordVerifyArgon2idDefaultCost(benchmark::State& state)
{
    PasswordHash::setCost({});
    const QString stored = PasswordHash::make(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordHash::verify(kPassword, stored));
}
BENCHMARK(BM_PasswordVerifyArgon2idDefaultCost)->Unit(benchmark::kMillisecond);
