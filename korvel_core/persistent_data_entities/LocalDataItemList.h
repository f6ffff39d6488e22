#pragma once

// Local data items in the order they were appended: what the local data item storage returns for
// one data type, ascending by id. A plain list value (implicitly shared); any thread may use its
// own copy.

#include <persistent_data_entities/LocalDataItem.h>

#include <QList>

class LocalDataItemList : public QList<LocalDataItem>
{
public:
    using QList<LocalDataItem>::QList;
};
