#pragma once

// The storage the engine is given: a write-through cache in front of the SQL storage that answers
// reads from memory and keeps derived data, part of which it saves in the database at shutdown.
// Main thread only.

#include <storage/Storage.h>

class StorageCache : public Storage
{
public:
    explicit StorageCache(QObject* parent);

    // Empties every cache; each refills from the SQL storage on its next use.
    virtual void clear() = 0;
    virtual QString toString() const = 0;
    // Replaces the saved snapshot in the database by one of the current state.
    virtual void saveToLocalDataItem() = 0;
};
