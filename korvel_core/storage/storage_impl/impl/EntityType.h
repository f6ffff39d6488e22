#pragma once

// The entity kinds that draw their ids from the table ID_COUNTER; the number is the row's key.
// 4 is not used. Kinds without ids of their own (pictures, memberships, tasks, properties,
// sessions) have no value here.

#include <QtGlobal>

namespace storage_impl
{
enum class EntityType : qint8
{
    User = 1,
    Room = 2,
    TextMessage = 3,
    Attachment = 5,
    LocalDataItem = 6,
};
}
