#include "MessageSamples.h"

namespace message_samples
{
QString longText(const QString& word)
{
    QString text;
    while (text.size() <= 300)
        text += word + u' ';
    return text;
}

QByteArray longBytes(char seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

Sample& add(QList<Sample>& list, NetworkMessage* message)
{
    Sample sample;
    sample.message.reset(message);
    list.append(sample);
    return list.last();
}

QList<Sample> allSamples()
{
    QList<Sample> list;
    addConnectionSamples(list);
    addTextMessageSamples(list);
    addUserRoomAndPermissionSamples(list);
    addAttachmentSamples(list);
    addSessionPresenceAndCallSamples(list);
    addRegistrationAndOptionSamples(list);
    addCatalogueTwoSamples(list);
    return list;
}
}
