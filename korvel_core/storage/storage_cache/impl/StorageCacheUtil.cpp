/*
 * Turns hashes into ArgList bytes and back, and wraps a finished payload with a version and a
 * digest. Writing a nested hash writes each inner hash in flat form and stores those bytes as one
 * value; reading undoes this by calling the flat reader for each value. The readers collect into a
 * local hash and assign it to the target at the very end, which is what leaves the target
 * untouched on failure.
 */
#include <storage_cache/impl/StorageCacheUtil.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QCryptographicHash>
#include <QDebug>

namespace storage_cache_impl
{
namespace
{
// Written by toEnvelope and required to be equal by payloadFromEnvelope. A change of the payload's
// layout needs a new number, because a matching digest says nothing about how the bytes are
// arranged. The type matters too: the reader expects an Int16.
constexpr qint16 SnapshotVersion = 1;

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}
}

QByteArray StorageCacheUtil::toByteArray(const ByteArrayHash& hash)
{
    ArgList args;
    // Keys and values alternate without a count in front: a hash with keys 5 and 8 gives four
    // elements, and the reader takes pairs until none are left.
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        args.append(it.key());
        args.append(it.value());
    }
    return args.toByteArray();
}

QByteArray StorageCacheUtil::toByteArray(const NestedByteArrayHash& hash)
{
    ArgList args;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        args.append(it.key());
        // An inner hash that is empty still gets its key and an empty value, and comes back as an
        // empty inner hash.
        args.append(toByteArray(it.value()));
    }
    return args.toByteArray();
}

bool StorageCacheUtil::fromByteArray(const QByteArray& bytes, ByteArrayHash* out)
{
    // A reader over bytes that are no ArgList holds its error before the first read; checking it
    // up front keeps such bytes from passing as an empty hash.
    ArgReader reader(bytes);
    ByteArrayHash result;
    while (!reader.hasError() && reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray value = reader.readByteArray();
        // A pair whose read failed can land here too, but the check after the loop then discards
        // the whole local result.
        result.insert(key, value);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *out = result;
    return true;
}

bool StorageCacheUtil::fromByteArray(const QByteArray& bytes, NestedByteArrayHash* out)
{
    ArgReader reader(bytes);
    NestedByteArrayHash result;
    while (!reader.hasError() && reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray innerBytes = reader.readByteArray();
        // Without this stop, the value of a failed read would be handed to the flat reader, which
        // could accept it as an empty hash.
        if (reader.hasError())
            break;
        ByteArrayHash inner;
        // The flat reader has already logged its error, so nothing is logged again.
        if (!fromByteArray(innerBytes, &inner))
            return false;
        result.insert(key, inner);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *out = result;
    return true;
}
QByteArray StorageCacheUtil::toEnvelope(const QByteArray& payload)
{
    ArgList args;
    args.append(SnapshotVersion);
    args.append(payload);
    args.append(sha1(payload));
    return args.toByteArray();
}

// The bytes come from the database file: every element is checked before the payload is used.
std::optional<QByteArray> StorageCacheUtil::payloadFromEnvelope(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    const qint16 version = reader.readInt16();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return std::nullopt;
    }
    // Checked before the rest is read, so the elements of another version are never interpreted by
    // this layout.
    if (version != SnapshotVersion) {
        qCritical() << "Wrong serialization version:" << version << ", " << SnapshotVersion << "expected";
        return std::nullopt;
    }
    const QByteArray payload = reader.readByteArray();
    const QByteArray checksum = reader.readByteArray();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return std::nullopt;
    }
    // A digest that is cut short or empty also fails here, as SHA-1 gives 20 bytes for every
    // payload.
    if (sha1(payload) != checksum) {
        qCritical() << "Checksum mismatch";
        return std::nullopt;
    }
    return payload;
}
}
