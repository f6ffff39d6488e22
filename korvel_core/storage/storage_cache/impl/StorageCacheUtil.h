#pragma once

// Byte forms of the hashes that the storage cache saves in its snapshot: a hash from a 64-bit key
// to a byte array (flat form) and a hash from a 64-bit key to such a hash (nested form), both as
// ArgList bytes of (Int64 key, ByteArray value) pairs in the hash's own, unsorted, order.
// The snapshot comes back from the database file, so the readers treat it as outside bytes: they
// check every element and replace the target only when all of it reads.
// Stateless; any thread.

#include <QByteArray>
#include <QHash>

#include <optional>

namespace storage_cache_impl
{
class StorageCacheUtil
{
public:
    using ByteArrayHash = QHash<qint64, QByteArray>;
    using NestedByteArrayHash = QHash<qint64, ByteArrayHash>;

    StorageCacheUtil() = delete;

    // An empty hash gives no bytes.
    static QByteArray toByteArray(const ByteArrayHash& hash);
    static QByteArray toByteArray(const NestedByteArrayHash& hash);

    // True and *out replaced as a whole by what was read (a repeated key keeps its last value);
    // false, a Critical log line with the reader's error and *out untouched when the bytes are not
    // an ArgList of such pairs. Empty bytes read as an empty hash.
    static bool fromByteArray(const QByteArray& bytes, ByteArrayHash* out);
    static bool fromByteArray(const QByteArray& bytes, NestedByteArrayHash* out);

    // The snapshot envelope, an ArgList: Int16 version 1, the payload as a ByteArray, and the
    // payload's SHA-1 digest as a ByteArray.
    static QByteArray toEnvelope(const QByteArray& payload);
    // The payload; nullopt and a Critical log line when the envelope does not read, holds another
    // version or a digest that does not match. Elements after the digest are ignored.
    static std::optional<QByteArray> payloadFromEnvelope(const QByteArray& bytes);
};
}
