#pragma once

// Makes the storage writes of one dispatched event all or nothing inside the turn's batch
// transaction. The event dispatcher puts one on its stack around each event it delivers:
//
//   StorageEventScope scope(storageImpl);      // null before the storage exists: does nothing
//   return QCoreApplication::notify(receiver, event);
//
// The first write of the event opens a savepoint (events that only read cost nothing). When the
// scope ends normally the savepoint is released and the writes stay in the batch; when it ends
// because an exception is leaving the handler, or after rollBack(), every write of the event is
// undone. Scopes nest (an event sent from inside a handler gets its own savepoint).
//
// Memory that mirrors the database must not keep what was undone: a storage cache given to the
// scope is cleared whenever the scope rolls writes back, and refills from the database.
//
// Main thread only, on the stack only: scopes end in the reverse order of their creation. A scope
// whose storage is deleted before it ends does nothing more.

#include <QPointer>

class StorageCache;
class StorageImpl;

class StorageEventScope
{
public:
    explicit StorageEventScope(StorageImpl* storage, StorageCache* storageCache = nullptr);
    ~StorageEventScope();

    // Undoes the event's writes now and ends the scope; the destructor then does nothing.
    void rollBack();

private:
    Q_DISABLE_COPY_MOVE(StorageEventScope)

    void end(bool rollBack);

    QPointer<StorageImpl> m_storage;
    QPointer<StorageCache> m_storageCache;
    int m_uncaughtExceptions;
    bool m_isActive;
};
