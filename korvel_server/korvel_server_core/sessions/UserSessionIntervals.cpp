#include "UserSessionIntervals.h"

namespace
{
UserSessionIntervals s_current;
}

const UserSessionIntervals& UserSessionIntervals::current()
{
    return s_current;
}

void UserSessionIntervals::setForTesting(const UserSessionIntervals& intervals)
{
    s_current = intervals;
}
