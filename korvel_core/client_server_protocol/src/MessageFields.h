#pragma once

// A message class declared from its field list: each field is written once, and the members, the
// constructors, the getters, fromArgs with its one "Wrong args:" line, toArgs, toString and the heap
// copy all come from that list.
//
//   #define KORVEL_FIELDS_RemoteUserInputEvent(F)   (each line but the last ends in a backslash)
//       F(qint64, roomId, -1, Plain)
//       F(qint64, masterUserId, -1, Plain)
//       F(qint64, slaveUserId, -1, Plain)
//       F(QByteArray, eventData, {}, SizedBytes)
//   KORVEL_EVENT_CLASS(RemoteUserInputEvent)
//
// A row is F(type, name, default, codec): the member is m_<name>, the getter <name>(), the
// constructor parameter <name>, the debug label "m_<name>" with the codec's suffix, and the null
// message holds the default. A type or default with a comma needs an alias. The wire holds the
// fields in row order after the kind's own prefix:
//   KORVEL_REQUEST_CLASS   [Int32 request id, fields...]        Name(), Name(requestId, fields...)
//   KORVEL_RESPONSE_CLASS  [Int32 request id, ByteArray error, fields...]
//                          Name(), Name(requestId, error = NoError, fields... = defaults)
//   KORVEL_RESULT_RESPONSE_CLASS  the same list; Name(), Name(requestId, error), Name(requestId, fields...)
//   KORVEL_EVENT_CLASS     [fields...]                          Name(), Name(fields...)
// A class without fields needs no list: KORVEL_FIELDLESS_REQUEST_CLASS(Name) (the request id
// alone), KORVEL_FIELDLESS_RESPONSE_CLASS(Name) (request id and error) and
// KORVEL_FIELDLESS_EVENT_CLASS(Name) (any list reads as the valid event).
// Anything after the class name is added to the class's public part (further accessors).
// The *_WITH_BASE forms take one more base class after the name: OutOfTableEnumerationMark for a
// request whose enumeration codec marks numbers outside the table (ExtraFieldCodecs.h), or a struct
// that holds a nested type the fields use (declared before the class, so the rows can name it).
//
// A class is declared in its family's header (ConnectionMessages.h, ...) and its bodies are defined
// once, in the family's source, with the class's Form:
//   KORVEL_DEFINE_MESSAGE(RemoteUserInputEvent, kUsualForm)
// The Form holds the few switches a class may need (see below); a field's own wire rule (an
// optional tail, an enumeration number, a record in bytes) is its codec's (FieldList.h).
//
// Parsing reads every field by index, exact tags, and ignores elements after the last one; a
// codec that turns bytes into a value (and may log why they do not make one) runs only after the
// whole list read well, and the response's error bytes are turned into its ResponseError last, so
// a wrong list logs its "Wrong args:" line alone. Plain values; fromArgs keeps no state.

#include <client_server_protocol/src/FieldList.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>


namespace client_server_protocol
{
namespace message_fields
{
// The switches of a class.
struct Form
{
    // The null flag's entry that leads the debug text (not for responses, whose base text has its
    // own): "m_isNull" prints a null message as "X[Null]"; "" prints none, so a null message lists
    // every entry with its default; any other label ("isNull()") is an ordinary entry.
    const char* nullLabel = "m_isNull";
    // The request id's debug label; nullptr leaves the entry out.
    const char* requestIdLabel = "requestId()";
    // False for the responses whose list carries no error: [request id, fields...], "NoError".
    bool errorOnWire = true;
    // An empty ByteArray written after the fields, never read.
    bool writesEmptyTail = false;
    // A wrong list logs the first element that does not read, as "Cannot read qint64 by index 0",
    // in place of the "Wrong args:" line.
    bool logsFirstUnread = false;
    // The second row's debug entry comes before the first's (the wire keeps the row order).
    bool showsSecondFirst = false;
    // A response's error shown once more, under this label, after the base text.
    const char* errorEntryLabel = nullptr;
    // A list that does not read still makes a valid message: what read before the first element that
    // does not keeps its value, the rest (the request id too) its default. For classes whose fields
    // only read.
    bool neverWrong = false;
};

// The private constructor of a valid message that fromArgs fills.
struct Valid
{
};

}

inline constexpr message_fields::Form kUsualForm{};
inline constexpr message_fields::Form kNoNullEntry{.nullLabel = ""};
inline constexpr message_fields::Form kEmptyTail{.writesEmptyTail = true};
inline constexpr message_fields::Form kNoRequestIdEntry{.requestIdLabel = nullptr};
inline constexpr message_fields::Form kNoWireError{.errorOnWire = false};
inline constexpr message_fields::Form kIsNullEntry{.nullLabel = "isNull()"};
inline constexpr message_fields::Form kReaderTextForm{.logsFirstUnread = true};
inline constexpr message_fields::Form kSecondShownFirst{.showsSecondFirst = true};
}

#define KORVEL_MF_MORE_BASES(...) __VA_OPT__(, public __VA_ARGS__)

// What every kind shares: the visit over the fields, the parser and writers, the members.
#define KORVEL_MF_COMMON(Name, Fields, ...)                                                        \
    static constexpr NetworkMessageType::Value kMessageType = NetworkMessageType::Name;            \
    static Name fromArgs(const ArgList& args);                                                     \
    ArgList toArgs() const override;                                                               \
    QString toString() const override;                                                             \
    Fields(KORVEL_MF_GETTER) __VA_ARGS__                                                           \
                                                                                                   \
private:                                                                                           \
    friend struct ::client_server_protocol::message_fields::Access;                                \
    template <typename Self, typename Visit>                                                       \
    static void forEachField(Self& self, Visit&& visit)                                            \
    {                                                                                              \
        (void)self;                                                                                \
        (void)visit;                                                                               \
        Fields(KORVEL_MF_VISIT)                                                                    \
    }                                                                                              \
    Fields(KORVEL_MF_MEMBER)

// The frame of every kind: the class on the kind's base, the kind's public constructors
// (Ctors(Name, Fields)), what every kind shares, the private constructor of a valid message that
// fromArgs fills, and the class's entry in the factories' table.
#define KORVEL_MF_CLASS(Name, Fields, Kind, Base, Ctors, ...)                                      \
    class Name : public Kind KORVEL_MF_MORE_BASES(Base)                                            \
    {                                                                                              \
    public:                                                                                        \
        Ctors(Name, Fields)                                                                        \
        KORVEL_MF_COMMON(Name, Fields, __VA_ARGS__)                                                \
        KORVEL_MF_VALID_##Kind(Name)                                                               \
    };                                                                                             \
    KORVEL_NETWORK_MESSAGE_CLASS(Name)

#define KORVEL_MF_VALID_Request(Name)                                                              \
    Name(message_fields::Valid, int requestId) : Request(NetworkMessageType::Name, requestId) {}
#define KORVEL_MF_VALID_Response(Name)                                                             \
    Name(message_fields::Valid, int requestId, const ResponseError& error)                         \
        : Response(NetworkMessageType::Name, requestId, error)                                     \
    {                                                                                              \
    }
#define KORVEL_MF_VALID_NetworkMessage(Name)                                                       \
    explicit Name(message_fields::Valid) : NetworkMessage(NetworkMessageType::Name, false) {}

// A kind declared from the class's field list; Base (possibly empty) is the further base.
#define KORVEL_MF_LISTED(Name, Kind, Ctors, Base, ...)                                             \
    KORVEL_MF_CLASS(Name, KORVEL_FIELDS_##Name, Kind, Base, Ctors, __VA_ARGS__)

#define KORVEL_MF_REQUEST_CTORS(Name, Fields)                                                      \
    Name() : Request(NetworkMessageType::Name) {}                                                  \
    Name(int requestId Fields(KORVEL_MF_PARAM)) : Request(NetworkMessageType::Name, requestId) Fields(KORVEL_MF_INIT) {}
#define KORVEL_REQUEST_CLASS(Name, ...) KORVEL_REQUEST_CLASS_WITH_BASE(Name, , __VA_ARGS__)
#define KORVEL_REQUEST_CLASS_WITH_BASE(Name, ...) KORVEL_MF_LISTED(Name, Request, KORVEL_MF_REQUEST_CTORS, __VA_ARGS__)

#define KORVEL_MF_RESPONSE_CTORS(Name, Fields)                                                     \
    Name() : Response(NetworkMessageType::Name) {}                                                 \
    Name(int requestId, const ResponseError& error = ResponseError() Fields(KORVEL_MF_DEFAULTED_PARAM)) \
        : Response(NetworkMessageType::Name, requestId, error) Fields(KORVEL_MF_INIT)              \
    {                                                                                              \
    }
#define KORVEL_RESPONSE_CLASS(Name, ...) KORVEL_RESPONSE_CLASS_WITH_BASE(Name, , __VA_ARGS__)
#define KORVEL_RESPONSE_CLASS_WITH_BASE(Name, ...) KORVEL_MF_LISTED(Name, Response, KORVEL_MF_RESPONSE_CTORS, __VA_ARGS__)

// A response built either with its result (and NoError) or with an error (and the defaults).
#define KORVEL_MF_RESULT_CTORS(Name, Fields)                                                       \
    Name() : Response(NetworkMessageType::Name) {}                                                 \
    Name(int requestId, const ResponseError& error) : Response(NetworkMessageType::Name, requestId, error) {} \
    Name(int requestId Fields(KORVEL_MF_PARAM))                                                    \
        : Response(NetworkMessageType::Name, requestId, ResponseError()) Fields(KORVEL_MF_INIT)    \
    {                                                                                              \
    }
#define KORVEL_RESULT_RESPONSE_CLASS(Name, ...) KORVEL_RESULT_RESPONSE_CLASS_WITH_BASE(Name, , __VA_ARGS__)
#define KORVEL_RESULT_RESPONSE_CLASS_WITH_BASE(Name, ...)                                          \
    KORVEL_MF_LISTED(Name, Response, KORVEL_MF_RESULT_CTORS, __VA_ARGS__)

#define KORVEL_MF_EVENT_CTORS(Name, Fields)                                                        \
    Name() : NetworkMessage(NetworkMessageType::Name, true) {}                                     \
    Name(KORVEL_MF_PARAMS(Fields)) : NetworkMessage(NetworkMessageType::Name, false) Fields(KORVEL_MF_INIT) {}
#define KORVEL_EVENT_CLASS(Name, ...) KORVEL_EVENT_CLASS_WITH_BASE(Name, , __VA_ARGS__)
#define KORVEL_EVENT_CLASS_WITH_BASE(Name, ...) KORVEL_MF_LISTED(Name, NetworkMessage, KORVEL_MF_EVENT_CTORS, __VA_ARGS__)

// The classes without fields; an event without fields reads any list as the valid event,
// Name(false).
#define KORVEL_MF_NO_FIELDS(F)
#define KORVEL_FIELDLESS_REQUEST_CLASS(Name)                                                       \
    KORVEL_MF_CLASS(Name, KORVEL_MF_NO_FIELDS, Request, , KORVEL_MF_REQUEST_CTORS)
#define KORVEL_FIELDLESS_RESPONSE_CLASS(Name)                                                      \
    KORVEL_MF_CLASS(Name, KORVEL_MF_NO_FIELDS, Response, , KORVEL_MF_RESPONSE_CTORS)
#define KORVEL_MF_FIELDLESS_EVENT_CTORS(Name, Fields)                                              \
    explicit Name(bool isNull = true) : NetworkMessage(NetworkMessageType::Name, isNull) {}
#define KORVEL_FIELDLESS_EVENT_CLASS(Name)                                                         \
    KORVEL_MF_CLASS(Name, KORVEL_MF_NO_FIELDS, NetworkMessage, , KORVEL_MF_FIELDLESS_EVENT_CTORS)

// In the family's source, after including MessageFieldsImpl.h.
#define KORVEL_DEFINE_MESSAGE(Name, form)                                                          \
    Name Name::fromArgs(const ArgList& args) { return message_fields::Access::fromArgs<Name, form>(args); } \
    ArgList Name::toArgs() const { return message_fields::Access::toArgs<form>(*this); }            \
    QString Name::toString() const { return message_fields::Access::toString<form>(*this); }
