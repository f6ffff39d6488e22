#include <storage_cache/impl/StorageCacheUtil.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace storage_cache_impl
{
QByteArray StorageCacheUtil::toByteArray(const ByteArrayHash& hash)
{
    ArgList args;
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
        if (reader.hasError())
            break;
        ByteArrayHash inner;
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
}
