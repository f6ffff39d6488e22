// AesCrypt seals and opens every UDP media datagram: blocks per second at audio size (160 bytes)
// and at 64 KiB, read against BM_Memcpy of the same sizes.
#include <qtaux_network/AesCrypt.h>

#include <benchmark/benchmark.h>

static void BM_AesCryptEncrypt(benchmark::State& state)
{
    AesCrypt crypt;
    const QByteArray key = AesCrypt::generateCryptKey();
    const QByteArray plain(static_cast<qsizetype>(state.range(0)), 'x');
    for (auto _ : state) {
        QByteArray sealed = crypt.encrypt(plain, key);
        benchmark::DoNotOptimize(sealed.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AesCryptEncrypt)->Arg(160)->Arg(64 << 10);

static void BM_AesCryptDecrypt(benchmark::State& state)
{
    AesCrypt crypt;
    const QByteArray key = AesCrypt::generateCryptKey();
    const QByteArray sealed = crypt.encrypt(QByteArray(static_cast<qsizetype>(state.range(0)), 'x'), key);
    for (auto _ : state) {
        QByteArray plain = crypt.decrypt(sealed, key);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AesCryptDecrypt)->Arg(160)->Arg(64 << 10);
