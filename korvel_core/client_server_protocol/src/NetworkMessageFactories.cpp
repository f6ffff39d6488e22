// The three factories of NetworkMessage that dispatch on the type: one switch case per catalogue
// row, each building the class of NetworkMessageClassOf when it exists.
#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessageClasses.h>
#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>

#include <QDebug>

#include <type_traits>
#include <utility>

namespace client_server_protocol
{
namespace
{
using Type = NetworkMessageType;

// ClassOf is well formed for a joined type only. The templates below therefore name it inside an
// `if constexpr` on HasNetworkMessageClass, whose discarded branch is not instantiated for the
// other types.
template <Type::Value type>
using ClassOf = typename NetworkMessageClassOf<type>::Type;

void logUnhandledCase(int value)
{
    // The number goes out as a QString, so QDebug prints it in quotes: 5 gives `Unhandled case:
    // "5"`.
    qCritical() << "Unhandled case:" << QString::number(value);
}

// This never returns false: a class that breaks a rule stops the build at the assertion concerned.
// Callers wrap it in a static_assert, which forces the instantiation. The parameter is the bare
// enum Value because NetworkMessageType has a private member and so cannot be a template argument.
template <Type::Value type>
constexpr bool fitsCatalogue()
{
    using Class = ClassOf<type>;
    constexpr NetworkMessageKind kind = network_message_type_impl::kindOf(type);
    static_assert(kind != NetworkMessageKind::None, "Unknown and the mark name no class");
    static_assert(std::is_base_of_v<NetworkMessage, Class>);
    // Equality checks both directions: an event class derived from Request fails here just as a
    // request class that is not.
    static_assert(std::is_base_of_v<Request, Class> == (kind == NetworkMessageKind::Request),
                  "a class derives from Request exactly when its name ends in Request");
    static_assert(std::is_base_of_v<Response, Class> == (kind == NetworkMessageKind::Response),
                  "a class derives from Response exactly when its name ends in Response");
    static_assert(std::is_default_constructible_v<Class>, "the null constructor");
    static_assert(std::is_copy_constructible_v<Class>);
    static_assert(kind != NetworkMessageKind::Response || std::is_constructible_v<Class, int, const ResponseError&>,
                  "every response has the error-response constructor X(int requestId, const ResponseError&)");
    // The exact type is compared, so a fromArgs that returns a reference or a base class is
    // refused.
    static_assert(std::is_same_v<decltype(Class::fromArgs(std::declval<const ArgList&>())), Class>,
                  "static X fromArgs(const ArgList&)");
    return true;
}

// The caller owns the returned object. A joined class whose fromArgs gives a null message ends in
// nullptr too, so callers have one failure value to test.
template <Type::Value type>
NetworkMessage* createFromArgs(const ArgList& args)
{
    if constexpr (HasNetworkMessageClass<type>) {
        static_assert(fitsCatalogue<type>());
        using Class = ClassOf<type>;
        Class* message = new Class(Class::fromArgs(args)); // parsed in place: no copy per case to compile
        if (message->isNull()) {
            // Only the type's name is logged here, not the arguments, which may be secret for a
            // SecretArgs type.
            qCritical().noquote() << "Cannot create" << Type(type).name() << "from QByteArray";
            return delete message, nullptr;
        }
        return message;
    } else {
        logUnhandledCase(type);
        return nullptr;
    }
}

// The new copy belongs to the caller. The downcast is unchecked and relies on each class setting
// the type value that bears its own name; with another value the object would be read as the wrong
// class.
template <Type::Value type>
NetworkMessage* cloneAs(const NetworkMessage& message)
{
    if constexpr (type == Type::Unknown) {
        qCritical() << "Unknown is unexpected";
        return nullptr;
    } else if constexpr (type == Type::NetworkMessageWithCompressedArgsDataMark) {
        qCritical() << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        return nullptr;
    } else if constexpr (HasNetworkMessageClass<type>) {
        static_assert(fitsCatalogue<type>());
        using Class = ClassOf<type>;
        return new Class(static_cast<const Class&>(message));
    } else {
        logUnhandledCase(type);
        return nullptr;
    }
}

template <Type::Value type>
QSharedPointer<Response> errorResponseTo(const Request& request, const ResponseError& error)
{
    // A type without the trait gives an empty pointer and no log line: PresenceStatusesRequest
    // (14) ends here, while HandshakeRequest (1) goes on to build a HandshakeResponse (2).
    if constexpr (!network_message_type_impl::hasTrait(type, network_message_type_impl::ErrorResponse)) {
        return {};
    } else {
        // The name search runs at compile time, so a reply costs no lookup when it is built.
        constexpr auto responseType = Type::Value(network_message_type_impl::responseNumberOf(type));
        static_assert(responseType != Type::Unknown, "a request with an error response has a response type");
        if constexpr (HasNetworkMessageClass<responseType>) {
            static_assert(fitsCatalogue<responseType>());
            using Class = ClassOf<responseType>;
            static_assert(std::is_constructible_v<Class, int, const ResponseError&>,
                          "an error response is built from the request id and the error");
            // The request's own id goes into the reply, which ties the error to the request it
            // answers.
            return QSharedPointer<Response>(new Class(request.requestId(), error));
        } else {
            logUnhandledCase(responseType);
            return {};
        }
    }
}

// Each case turns the run-time type into a template argument. The `template` keyword is needed
// because forType has a dependent type.
#define KORVEL_CASE_ON_TYPE(Name, number, traits)                                                  \
    case Type::Name:                                                                               \
        return forType.template operator()<Type::Name>();

// The one switch over the catalogue: `forType.template operator()<Type::Name>()` for the type's row,
// `outsideTable()` for a number that names no row.
template <typename Result, typename ForType, typename OutsideTable>
Result onType(Type type, ForType forType, OutsideTable outsideTable)
{
    // There is no default label: a number without a row, such as 5, leaves the switch and reaches
    // outsideTable.
    switch (type.value()) {
        KORVEL_NETWORK_MESSAGE_TYPES(KORVEL_CASE_ON_TYPE)
    }
    return outsideTable();
}
}

NetworkMessage* NetworkMessage::createFromByteArray(const QByteArray& serializedNetworkMessage)
{
    Type type = Type::Unknown;
    ArgList args;
    // An envelope that cannot be read gives nullptr before any dispatch.
    if (!client_server_protocol_impl::NetworkMessageEnvelope::read(serializedNetworkMessage, &type, &args))
        return nullptr;
    return onType<NetworkMessage*>(
        type, [&]<Type::Value name>() { return createFromArgs<name>(args); },
        [&] {
            logUnhandledCase(type.intValue());
            return nullptr;
        });
}

NetworkMessage* NetworkMessage::clone() const
{
    return onType<NetworkMessage*>(
        m_type, [&]<Type::Value name>() { return cloneAs<name>(*this); },
        [&] {
            logUnhandledCase(m_type.intValue());
            return nullptr;
        });
}

QSharedPointer<Response> NetworkMessage::createErrorResponse(const Request& request, const ResponseError& error)
{
    // A request type outside the table gives an empty pointer silently, unlike the other two
    // factories, which log it.
    return onType<QSharedPointer<Response>>(
        request.type(), [&]<Type::Value name>() { return errorResponseTo<name>(request, error); },
        [] { return QSharedPointer<Response>(); });
}
}
