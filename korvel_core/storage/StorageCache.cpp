/*
 * Hands the parent on through Storage, which adds no state of its own.
 */
#include <storage/StorageCache.h>

StorageCache::StorageCache(QObject* parent) : Storage(parent)
{
}
