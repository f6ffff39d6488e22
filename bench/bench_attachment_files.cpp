// Uploading an attachment: 1 MiB chunks appended through the attachment file store (pool lookup,
// offset and size checks, seek, unbuffered write and flush) against plain QFile writes of the
// same chunks into one open file. Each file takes 64 chunks, then starts over untimed.
#include "BenchSupport.h"

#include <attachment_file_storage/AttachmentFileStorage.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace
{
constexpr qint64 ChunkSize = 1048576;
constexpr qint64 ChunksPerFile = 64;

// The member order matters: destruction runs in reverse, so the server goes before the engine it
// points to, and the folder with the database is removed last.
struct StoreFixture
{
    StoreFixture()
    {
        bench::ensureApplicationOutlivesStatics();
        auto* storage = new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr);
        engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        // The server is only constructed, to obtain its file store; its listeners are not started
        // here.
        server = std::make_unique<KorvelServer>(
            KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false, dir.filePath(QStringLiteral("attachments")),
                               1800, 604800),
            engine.get(), nullptr);
        store = AttachmentFileStorage::instance(server.get());
    }
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KorvelServer> server;
    AttachmentFileStorage* store = nullptr;
};

StoreFixture& fixture()
{
    // Built on the first call and shared by later runs of the benchmark function, so files left in
    // the store by one run would meet the next.
    static StoreFixture instance;
    return instance;
}

QByteArray chunk()
{
    QByteArray bytes(ChunkSize, Qt::Uninitialized);
    // The cast keeps the low byte, so i = 9 gives 279 - 256 = 23. As 31 is odd, the pattern runs
    // through all 256 byte values before it repeats.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31);
    return bytes;
}
}

static void BM_AttachmentStoreAppend1MiB(benchmark::State& state)
{
    StoreFixture& f = fixture();
    const QByteArray data = chunk();
    qint64 attachmentId = 1;
    qint64 chunks = 0;
    for (auto _ : state) {
        // The offset is the end of what was written so far, for example 2097152 for the third
        // chunk. The size passed is 67108865, one byte more than 64 chunks, so the appends stay
        // below it.
        if (f.store->appendAttachmentChunk(attachmentId, chunks * ChunkSize, data, ChunksPerFile * ChunkSize + 1) !=
            AppendAttachmentChunkError::Ok) {
            state.SkipWithError("append failed");
            // A range-for benchmark loop does not end by itself after SkipWithError, so it is left
            // explicitly.
            break;
        }
        if (++chunks == ChunksPerFile) {
            state.PauseTiming();
            f.store->removeAttachmentFile(attachmentId++);
            chunks = 0;
            state.ResumeTiming();
        }
    }
    // Removes a partly filled last file. The next run starts again with id 1 at offset 0 in the
    // same store.
    f.store->removeAttachmentFile(attachmentId);
    state.SetBytesProcessed(state.iterations() * ChunkSize);
}

static void BM_PlainQFileWrite1MiB(benchmark::State& state)
{
    bench::ensureApplication();
    QTemporaryDir dir;
    const QByteArray data = chunk();
    const QString path = dir.filePath(QStringLiteral("plain"));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot open");
        return;
    }
    qint64 chunks = 0;
    for (auto _ : state) {
        // The flush hands QFile's buffer to the operating system on each chunk, to match the
        // store's flush. It does not force the data to disk.
        if (file->write(data) != data.size() || !file->flush()) {
            state.SkipWithError("write failed");
            break;
        }
        if (++chunks == ChunksPerFile) {
            state.PauseTiming();
            // Destroying the QFile closes it before the path is removed; a new object then starts
            // an empty file under the same name.
            file.reset();
            QFile::remove(path);
            file = std::make_unique<QFile>(path);
            file->open(QIODevice::WriteOnly);
            chunks = 0;
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * ChunkSize);
}

BENCHMARK(BM_AttachmentStoreAppend1MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainQFileWrite1MiB)->Unit(benchmark::kMicrosecond);
