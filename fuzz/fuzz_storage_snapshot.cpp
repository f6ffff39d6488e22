// Outside bytes into the readers of the storage cache's snapshot: the first byte picks the reader
// (the envelope, the text message cache's payload, one of its three sections, or a flat or nested
// hash), the rest is what it reads. The envelope's bytes are also sealed as a payload, so that the
// payload readers are reached past the digest. Each input is also read by a plain decoder here;
// aborts when a reader accepts what that decoder refuses or the other way round, when what a reader
// accepted is not what it then holds and writes, or when that does not survive being written and
// read again.
// The caches sit on one real SQLite storage; nothing held is ever looked up as missing, so no input
// reads the database.
// KORVEL_FUZZ_SEED_DIR=<folder> writes snapshots of a small filled database there, to start a corpus
// from, and exits.
#include <storage_cache/impl/DiscussionChartCache.h>
#include <storage_cache/impl/StorageCacheUtil.h>
#include <storage_cache/impl/SummaryChecksumCache.h>
#include <storage_cache/impl/TextMessageCache.h>
#include <storage_cache/impl/UnreadTextMessagesSummaryCache.h>

#include <storage/RoomDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

using storage_cache_impl::DiscussionChartCache;
using storage_cache_impl::StorageCacheUtil;
using storage_cache_impl::SummaryChecksumCache;
using storage_cache_impl::TextMessageCache;
using storage_cache_impl::UnreadTextMessagesSummaryCache;

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

enum Reader : quint8 {
    Payload,
    UnreadSection,
    DiscussionSection,
    ChecksumSection,
    FlatHash,
    NestedHash,
    Envelope,
    ReaderCount
};

struct Fixture
{
    int argc = 1;
    char name[32] = "fuzz_storage_snapshot";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    QTemporaryDir dir;
    StorageImpl storage{dir.filePath(QStringLiteral("korvel.db")), nullptr};
    TextMessageDao* sql = storage.textMessageDao();
};

Fixture* fixture = nullptr;

// What the bytes hold, in key order, read without the caches; nullopt where the whole must be
// refused. A repeated key keeps its last value, as in the readers.
using Flat = QMap<qint64, QByteArray>;
using Nested = QMap<qint64, Flat>;
using Summaries = QMap<qint64, UnreadTextMessagesSummary::Map>;
using Charts = QMap<qint64, DiscussionChart>;

struct Contents
{
    Summaries summaries;
    Charts charts;
    Nested checksums;

    bool operator==(const Contents&) const = default;
};

std::optional<Flat> flatIn(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    Flat flat;
    while (!reader.hasError() && reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray value = reader.readByteArray();
        if (!reader.hasError())
            flat.insert(key, value);
    }
    if (reader.hasError())
        return std::nullopt;
    return flat;
}

std::optional<Nested> nestedIn(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    Nested nested;
    while (!reader.hasError() && reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray innerBytes = reader.readByteArray();
        if (reader.hasError())
            break;
        const std::optional<Flat> inner = flatIn(innerBytes);
        if (!inner)
            return std::nullopt;
        nested.insert(key, *inner);
    }
    if (reader.hasError())
        return std::nullopt;
    return nested;
}

std::optional<Summaries> summariesIn(const QByteArray& section)
{
    ArgReader reader(section);
    Summaries summaries;
    while (!reader.hasError() && reader.hasNext()) {
        const QByteArray bytes = reader.readByteArray();
        if (reader.hasError())
            break;
        const UnreadTextMessagesSummary summary = UnreadTextMessagesSummary::fromByteArray(bytes);
        if (summary.isNull())
            return std::nullopt;
        // Rooms without unread ids are dropped, as the database never lists them.
        UnreadTextMessagesSummary::Map unread = summary.unreadTextMessageIdsByRoomId();
        unread.removeIf([](const auto& room) { return room.value().isEmpty(); });
        summaries.insert(summary.userId(), unread);
    }
    if (reader.hasError())
        return std::nullopt;
    return summaries;
}

std::optional<Charts> chartsIn(const QByteArray& section)
{
    ArgReader reader(section);
    Charts charts;
    while (!reader.hasError() && reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const QByteArray bytes = reader.readByteArray();
        if (reader.hasError())
            break;
        const DiscussionChart chart = DiscussionChart::fromByteArray(bytes);
        // A chart is held under its own room's key only.
        if (chart.isNull() || chart.roomId() != roomId)
            return std::nullopt;
        charts.insert(roomId, chart);
    }
    if (reader.hasError())
        return std::nullopt;
    return charts;
}

std::optional<Contents> payloadIn(const QByteArray& payload)
{
    ArgReader reader(payload);
    const QByteArray unread = reader.readByteArray();
    const QByteArray discussions = reader.readByteArray();
    const QByteArray checksums = reader.readByteArray();
    if (reader.hasError())
        return std::nullopt;
    const std::optional<Summaries> summaries = summariesIn(unread);
    const std::optional<Charts> charts = chartsIn(discussions);
    const std::optional<Nested> nested = nestedIn(checksums);
    if (!summaries || !charts || !nested)
        return std::nullopt;
    return Contents{*summaries, *charts, *nested};
}

// Version 1, the payload and its SHA-1 digest; what follows is ignored.
std::optional<QByteArray> envelopeIn(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    const qint16 version = reader.readInt16();
    const QByteArray payload = reader.readByteArray();
    const QByteArray digest = reader.readByteArray();
    if (reader.hasError() || version != 1 || QCryptographicHash::hash(payload, QCryptographicHash::Sha1) != digest)
        return std::nullopt;
    return payload;
}

template <typename Hash>
Flat sorted(const Hash& hash)
{
    Flat flat;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        flat.insert(it.key(), it.value());
    return flat;
}

Nested sorted(const StorageCacheUtil::NestedByteArrayHash& hash)
{
    Nested nested;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        nested.insert(it.key(), sorted(it.value()));
    return nested;
}

// The lookups answer from what was read: every key below is held, so none reaches the database.
// Page sizes beyond int cannot be asked for.
template <typename Ask>
void requireChecksums(const Nested& checksums, Ask ask)
{
    for (auto room = checksums.cbegin(); room != checksums.cend(); ++room) {
        for (auto page = room->cbegin(); page != room->cend(); ++page) {
            if (page.key() >= std::numeric_limits<int>::min() && page.key() <= std::numeric_limits<int>::max())
                require(ask(room.key(), int(page.key())) == page.value());
        }
    }
}

// Reads the bytes into a fresh object; when the decoder here takes them too, the object must hold
// and write what they say, deterministically, and a second object must read that back as the same.
template <typename Object, typename Make, typename Decode, typename Check>
void roundTrip(const QByteArray& bytes, Make make, Decode decode, Check check)
{
    const auto expected = decode(bytes);
    std::unique_ptr<Object> object = make();
    const bool accepted = object->fromByteArray(bytes);
    require(accepted == expected.has_value());
    if (!accepted)
        return;
    const QByteArray written = object->toByteArray();
    require(object->toByteArray() == written);
    require(decode(written) == expected);
    check(*object, *expected);
    std::unique_ptr<Object> again = make();
    require(again->fromByteArray(written));
    const QByteArray rewritten = again->toByteArray();
    // Equal contents may iterate in another order, never to other sizes.
    require(rewritten.size() == written.size());
    require(decode(rewritten) == expected);
    check(*again, *expected);
}

void fuzzPayload(const QByteArray& bytes)
{
    roundTrip<TextMessageCache>(
        bytes, [] { return std::make_unique<TextMessageCache>(fixture->sql, &fixture->storage); }, payloadIn,
        [](TextMessageCache& cache, const Contents& expected) {
            for (auto it = expected.summaries.cbegin(); it != expected.summaries.cend(); ++it)
                require(cache.unreadTextMessagesSummaryByUserId(it.key()) == UnreadTextMessagesSummary(it.key(), *it));
            for (auto it = expected.charts.cbegin(); it != expected.charts.cend(); ++it)
                require(cache.discussionChartByRoomId(it.key()) == *it);
            requireChecksums(expected.checksums, [&cache](qint64 roomId, int perPage) {
                return cache.textMessageSummaryChecksumByRoomId(roomId, perPage);
            });
        });
}

void fuzzUnreadSection(const QByteArray& bytes)
{
    roundTrip<UnreadTextMessagesSummaryCache>(
        bytes, [] { return std::make_unique<UnreadTextMessagesSummaryCache>(fixture->sql, &fixture->storage); },
        summariesIn, [](UnreadTextMessagesSummaryCache& cache, const Summaries& expected) {
            require(cache.size() == expected.size());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                require(cache.summaryByUserId(it.key()) == UnreadTextMessagesSummary(it.key(), *it));
        });
}

void fuzzDiscussionSection(const QByteArray& bytes)
{
    roundTrip<DiscussionChartCache>(
        bytes, [] { return std::make_unique<DiscussionChartCache>(fixture->sql); }, chartsIn,
        [](DiscussionChartCache& cache, const Charts& expected) {
            require(cache.size() == expected.size());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                require(cache.discussionChartByRoomId(it.key()) == *it);
        });
}

void fuzzChecksumSection(const QByteArray& bytes)
{
    roundTrip<SummaryChecksumCache>(
        bytes, [] { return std::make_unique<SummaryChecksumCache>(fixture->sql); }, nestedIn,
        [](SummaryChecksumCache& cache, const Nested& expected) {
            require(cache.size() == expected.size());
            requireChecksums(expected,
                             [&cache](qint64 roomId, int perPage) { return cache.checksum(roomId, perPage); });
        });
}

void fuzzEnvelope(const QByteArray& bytes)
{
    const std::optional<QByteArray> payload = StorageCacheUtil::payloadFromEnvelope(bytes);
    require(payload == envelopeIn(bytes));
    if (payload)
        fuzzPayload(*payload);
    const std::optional<QByteArray> sealed = StorageCacheUtil::payloadFromEnvelope(StorageCacheUtil::toEnvelope(bytes));
    require(sealed == bytes);
    fuzzPayload(*sealed);
}

template <typename Hash, typename Decode>
void fuzzHash(const QByteArray& bytes, Decode decode)
{
    const auto expected = decode(bytes);
    // A refusal must leave the target as it was.
    const Hash before{{-1, {}}};
    Hash hash = before;
    const bool accepted = StorageCacheUtil::fromByteArray(bytes, &hash);
    require(accepted == expected.has_value());
    if (!accepted) {
        require(hash == before);
        return;
    }
    require(sorted(hash) == *expected);
    const QByteArray written = StorageCacheUtil::toByteArray(hash);
    require(StorageCacheUtil::toByteArray(hash) == written);
    require(hash.isEmpty() == written.isEmpty());
    Hash again;
    require(StorageCacheUtil::fromByteArray(written, &again));
    require(again == hash);
    require(StorageCacheUtil::toByteArray(again).size() == written.size());
}

// The seed corpus: the snapshot of a database with three users in two rooms, five messages (two
// of them replies) and every kind of derived data asked for, as the real caches write it.
void writeSeeds(const QString& folder)
{
    Storage& storage = fixture->storage;
    for (qint64 userId : {1, 2, 3})
        storage.userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                                    UserStatus::Active, false, UserProperties(), 1, 1));
    for (qint64 roomId : {1, 2})
        storage.roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1));
    const QList<std::pair<qint64, qint64>> memberships = {{1, 1}, {1, 2}, {2, 1}, {3, 2}};
    for (const auto& [userId, roomId] : memberships)
        storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));

    TextMessageCache cache(fixture->sql, &storage);
    const QByteArray emptyPayload = cache.toByteArray();
    // id, author, room, parent
    const QList<std::array<qint64, 4>> messages = {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 2, 1, 1}, {4, 1, 1, 0}, {5, 3, 2, 2}};
    for (const auto& [id, userId, roomId, parentId] : messages)
        cache.insertTextMessage(TextMessage(id, userId, roomId, parentId, TextMessageType::Regular,
                                            TextMarkupType::TextPlain, QStringLiteral("text %1").arg(id),
                                            TextMessageProperties(), 1000 + id, 1000 + id));
    for (qint64 userId : {1, 2, 3})
        cache.unreadTextMessagesSummaryByUserId(userId);
    for (qint64 roomId : {1, 2}) {
        cache.discussionChartByRoomId(roomId);
        cache.textMessageSummaryChecksumByRoomId(roomId, 2);
    }
    cache.textMessageSummaryChecksumByRoomId(1, 20);
    const QByteArray payload = cache.toByteArray();

    ArgReader reader(payload);
    const QByteArray unread = reader.readByteArray();
    const QByteArray discussions = reader.readByteArray();
    const QByteArray checksums = reader.readByteArray();
    StorageCacheUtil::NestedByteArrayHash nested;
    require(!reader.hasError() && StorageCacheUtil::fromByteArray(checksums, &nested) && nested.contains(1));
    const QByteArray flat = StorageCacheUtil::toByteArray(nested.value(1));

    const QList<std::pair<Reader, QByteArray>> seeds = {
        {Payload, payload},          {Payload, emptyPayload},     {UnreadSection, unread},
        {DiscussionSection, discussions}, {ChecksumSection, checksums}, {FlatHash, flat},
        {NestedHash, checksums},     {NestedHash, {}},
        {Envelope, StorageCacheUtil::toEnvelope(payload)}, {Envelope, payload},
    };
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("seed_%1").arg(i)));
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(1, char(seeds[i].first)) + seeds[i].second);
    }
    std::printf("%d seeds written to %s\n", int(seeds.size()), qPrintable(folder));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Lives until exit; the storage closes its file and the folder goes with the process's statics.
    static Fixture instance;
    fixture = &instance;
    const QString seedFolder = qEnvironmentVariable("KORVEL_FUZZ_SEED_DIR");
    if (!seedFolder.isEmpty()) {
        writeSeeds(seedFolder);
        std::exit(0);
    }
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (Reader(data[0] % ReaderCount)) {
    case Payload:
        fuzzPayload(bytes);
        break;
    case UnreadSection:
        fuzzUnreadSection(bytes);
        break;
    case DiscussionSection:
        fuzzDiscussionSection(bytes);
        break;
    case ChecksumSection:
        fuzzChecksumSection(bytes);
        break;
    case FlatHash:
        fuzzHash<StorageCacheUtil::ByteArrayHash>(bytes, flatIn);
        break;
    case NestedHash:
        fuzzHash<StorageCacheUtil::NestedByteArrayHash>(bytes, nestedIn);
        break;
    case Envelope:
        fuzzEnvelope(bytes);
        break;
    case ReaderCount:
        break;
    }
    return 0;
}
