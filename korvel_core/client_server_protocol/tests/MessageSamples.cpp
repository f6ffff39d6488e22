#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageCatalogue.h>

#include <QHash>

#include <type_traits>

namespace message_samples
{
namespace
{
// Each builds its message straight on the heap (`new`, not make_unique): fromArgs's result needs no
// move and no destructor of its own, which the 292 classes would each compile here. Function
// templates, not lambdas: a lambda turned into a function pointer compiles twice, as its call
// operator and as the function that calls it.
using Owned = std::unique_ptr<NetworkMessage>;

template <typename Class>
Owned parsed(const ArgList& args)
{
    return Owned(new Class(Class::fromArgs(args)));
}

template <typename Class>
Owned nullOf()
{
    return Owned(new Class());
}

template <typename Class>
Owned failed(int requestId, const ResponseError& error)
{
    return Owned(new Class(requestId, error));
}

template <typename Class>
Owned copied(const NetworkMessage& message)
{
    return Owned(new Class(static_cast<const Class&>(message)));
}

template <typename Class>
bool isOf(const NetworkMessage* message)
{
    return dynamic_cast<const Class*>(message) != nullptr;
}

template <NetworkMessageType::Value value>
ClassCase caseOf()
{
    using Class = typename NetworkMessageClassOf<value>::Type;
    ClassCase c;
    c.type = value;
    c.isRequestClass = std::is_base_of_v<Request, Class>;
    c.isResponseClass = std::is_base_of_v<Response, Class>;
    c.fromArgs = &parsed<Class>;
    c.makeNull = &nullOf<Class>;
    if constexpr (std::is_base_of_v<Response, Class>)
        c.makeFailed = &failed<Class>;
    c.copyOf = &copied<Class>;
    c.isOfClass = &isOf<Class>;
    return c;
}

const QHash<int, ClassCase>& casesByType()
{
    static const QHash<int, ClassCase> byType = [] {
        QHash<int, ClassCase> all;
        for (const ClassCase& c : registeredClasses())
            all.insert(c.type.intValue(), c);
        return all;
    }();
    return byType;
}
}

const QList<ClassCase>& registeredClasses()
{
    static const QList<ClassCase> cases = [] {
        QList<ClassCase> all;
        forEachNetworkMessageClass([&]<NetworkMessageType::Value type>() {
            all.append(caseOf<type>());
        });
        return all;
    }();
    return cases;
}

QSet<int> registeredTypes()
{
    QSet<int> types;
    for (const ClassCase& c : registeredClasses())
        types.insert(c.type.intValue());
    return types;
}

std::unique_ptr<NetworkMessage> parseAs(NetworkMessageType type, const ArgList& args)
{
    const ClassCase c = casesByType().value(type.intValue());
    return c.fromArgs ? c.fromArgs(args) : nullptr;
}

std::unique_ptr<NetworkMessage> nullMessageOf(NetworkMessageType type)
{
    const ClassCase c = casesByType().value(type.intValue());
    return c.makeNull ? c.makeNull() : nullptr;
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
