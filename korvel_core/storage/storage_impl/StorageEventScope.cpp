/*
 * Keeps one event's writes together through the pool's transaction automator: construction begins
 * an event scope, and the first end, by rollBack() or destruction, keeps or undoes them.
 */
#include <storage_impl/StorageEventScope.h>

#include <storage/StorageCache.h>
#include <storage_impl/StorageImpl.h>
#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/TransactionAutomator.h>

#include <exception>

StorageEventScope::StorageEventScope(StorageImpl* storage, StorageCache* storageCache)
    : m_storage(storage), m_storageCache(storageCache), m_uncaughtExceptions(std::uncaught_exceptions()), m_isActive(storage != nullptr)
{
    if (m_isActive)
        m_storage->m_preparedQueryPool->transactionAutomator()->beginEventScope();
}

StorageEventScope::~StorageEventScope()
{
    // A scope built while one exception is unwinding starts at 1, so only a second one (2 > 1)
    // rolls back.
    end(std::uncaught_exceptions() > m_uncaughtExceptions);
}

void StorageEventScope::rollBack()
{
    end(true);
}

void StorageEventScope::end(bool rollBack)
{
    if (!m_isActive)
        return;
    m_isActive = false;
    if (m_storage && m_storage->m_preparedQueryPool->transactionAutomator()->endEventScope(rollBack) &&
        m_storageCache)
        m_storageCache->clear();
}
