// Samples of the text message and synchronisation messages.
#include "MessageSamples.h"

namespace message_samples
{
void addTextMessageSamples(QList<Sample>& list)
{
    add(list, new TextMessageSummaryChecksumsResponse(31, QMap<qint64, QByteArray>{{5, longBytes('c', 20)}, {7, hex("ff")}}));
    add(list, new TextMessagePagesResponse(32, 5, EntityPageList{EntityPage(1, 10, longBytes('p', 20)), EntityPage(11, 20, hex("0a1b"))}));
    add(list, new TextMessageIdToLastModifiedResponse(33, 5, EntityIdRange(10, 30),
                                                      EntityIdToLastModifiedMap{{10, 1765950000000}, {20, 1765950000001}}));
}
}
