#pragma once

// The main thread's delivery of one event inside a storage event scope (StorageEventScope): the
// event's writes are all or nothing, and a StorageException leaving its handler is logged at
// critical level, rolls the event back (with what it handed out, CommitGate) and counts the event
// as not handled. A request handler that received the event answers its request with its fault.
// The server program's notify runs every main-thread event through it; tests that need the same
// bracket call it from their own application. Main thread only.

#include <functional>

class QObject;
class StorageCache;
class StorageImpl;

bool deliverInStorageEventScope(StorageImpl* storage, StorageCache* storageCache, QObject* receiver,
                                const std::function<bool()>& deliver);
