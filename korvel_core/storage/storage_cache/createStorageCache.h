#pragma once

// Builds the storage the engine is given: a storage cache over the SQL storage, which becomes its
// QObject child. The snapshot of the previous run, if the database still holds it, is restored
// (and deleted from the database) before this returns. Main thread only.

class QObject;
class Storage;
class StorageCache;

StorageCache* createStorageCache(Storage* storage, QObject* parent);
