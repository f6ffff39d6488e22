// Samples of the attachment and transfer messages.
#include "MessageSamples.h"

namespace message_samples
{
void addAttachmentSamples(QList<Sample>& /*list*/)
{
}
}
