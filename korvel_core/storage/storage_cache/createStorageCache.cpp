/*
 * Gives callers the concrete cache behind the StorageCache interface, hiding its implementation
 * header.
 */
#include <storage_cache/createStorageCache.h>

#include <storage_cache/impl/StorageCacheImpl.h>

StorageCache* createStorageCache(Storage* storage, QObject* parent)
{
    return new storage_cache_impl::StorageCacheImpl(storage, parent);
}
