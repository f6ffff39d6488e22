// Samples of the text message and synchronisation messages.
#include "MessageSamples.h"

namespace message_samples
{
void addTextMessageSamples(QList<Sample>& /*list*/)
{
}
}
