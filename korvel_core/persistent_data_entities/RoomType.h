#pragma once

// Whether a room is private or public.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_ROOM_TYPE_VALUES(X) \
    X(Private, 0)                  \
    X(Public, 1)

class RoomType
{
    KORVEL_ENUMERATION(RoomType, qint8, KORVEL_ROOM_TYPE_VALUES)
};

#undef KORVEL_ROOM_TYPE_VALUES
