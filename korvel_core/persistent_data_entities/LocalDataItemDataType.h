#pragma once

// The kind of a blob the server keeps for its own bookkeeping.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_LOCAL_DATA_ITEM_DATA_TYPE_VALUES(X) \
    X(Undefined, 0)                                \
    X(TextMessagesReadTimestamps, 1)               \
    X(StorageCache, 2)

class LocalDataItemDataType
{
    KORVEL_ENUMERATION(LocalDataItemDataType, qint8, KORVEL_LOCAL_DATA_ITEM_DATA_TYPE_VALUES)
};

#undef KORVEL_LOCAL_DATA_ITEM_DATA_TYPE_VALUES
