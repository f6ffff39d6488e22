// Samples of the self-registration, server option and health messages.
#include "MessageSamples.h"

namespace message_samples
{
void addRegistrationAndOptionSamples(QList<Sample>& /*list*/)
{
}
}
