// Samples of the call, intercom, entity-change, option-change and media messages of the second half.
#include "MessageSamples.h"

namespace message_samples
{
void addCatalogueTwoSamples(QList<Sample>& /*list*/)
{
}
}
