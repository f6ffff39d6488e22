// Samples of the user, room and permission messages.
#include "MessageSamples.h"

namespace message_samples
{
void addUserRoomAndPermissionSamples(QList<Sample>& /*list*/)
{
}
}
