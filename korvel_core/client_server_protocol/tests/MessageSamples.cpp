#include "MessageSamples.h"

#include <QHash>

namespace message_samples
{
namespace
{
struct ClassFactories
{
    std::unique_ptr<NetworkMessage> (*fromArgs)(const ArgList&) = nullptr;
    std::unique_ptr<NetworkMessage> (*makeNull)() = nullptr;
};

const QHash<int, ClassFactories>& classFactories()
{
    static const QHash<int, ClassFactories> factories = [] {
        QHash<int, ClassFactories> all;
        forEachNetworkMessageClass([&]<NetworkMessageType::Value type>() {
            using Class = typename NetworkMessageClassOf<type>::Type;
            all.insert(type, ClassFactories{[](const ArgList& args) -> std::unique_ptr<NetworkMessage> {
                                                return std::make_unique<Class>(Class::fromArgs(args));
                                            },
                                            []() -> std::unique_ptr<NetworkMessage> { return std::make_unique<Class>(); }});
        });
        return all;
    }();
    return factories;
}
}

std::unique_ptr<NetworkMessage> parseAs(NetworkMessageType type, const ArgList& args)
{
    const ClassFactories factories = classFactories().value(type.intValue());
    return factories.fromArgs ? factories.fromArgs(args) : nullptr;
}

std::unique_ptr<NetworkMessage> nullMessageOf(NetworkMessageType type)
{
    const ClassFactories factories = classFactories().value(type.intValue());
    return factories.makeNull ? factories.makeNull() : nullptr;
}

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
