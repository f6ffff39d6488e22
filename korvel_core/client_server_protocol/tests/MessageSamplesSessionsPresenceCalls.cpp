// Samples of the session, presence, media frame and call messages.
#include "MessageSamples.h"

namespace message_samples
{
void addSessionPresenceAndCallSamples(QList<Sample>& /*list*/)
{
}
}
