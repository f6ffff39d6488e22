#pragma once

// The recurring shapes of the catalogue as class templates, so that such a message is one
// declaration. A class derives from its shape with itself and its catalogue value and inherits the
// constructors:
//
//   class LogoutRequest : public IdOnlyRequest<LogoutRequest, NetworkMessageType::LogoutRequest>
//   {
//   public:
//       using IdOnlyRequest::IdOnlyRequest;
//   };
//   KORVEL_NETWORK_MESSAGE_CLASS(LogoutRequest)
//
// The shapes (read by index; elements after the last one read are ignored):
//   IdOnlyRequest          [Int32 request id]                   "m_isNull", "requestId()"
//   ErrorOnlyResponse      [Int32 request id, ByteArray error]  the Response text
//   RequestWithValue       [Int32 request id, T]                "m_isNull", "requestId()", label
//   ResponseWithValue      [Int32 request id, ByteArray error, T]  the Response text, label
//   EventWithValue         [T]                                  "m_isNull", label
// T is one ArgList element type (qint64, QString, QByteArray, QList<qint64>, bool, ...). The label
// is the debug entry's name; Shown::Size prints a text or byte array by its size only (secrets,
// payloads), QList<qint64> prints as {1,2,3}. The debug name is the catalogue's name of the type.
// The null message holds T{}; a class whose Part gives another default is written out instead.
//
// Plain values like every message; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <algorithm>
#include <cstddef>

namespace client_server_protocol
{
// A debug label given as a template argument: RequestWithValue<..., "m_roomId">.
template <std::size_t N>
struct FieldLabel
{
    constexpr FieldLabel(const char (&text)[N]) { std::copy_n(text, N, this->text); }
    char text[N];
};

enum class Shown
{
    Value,
    Size,
};

// The null flag's entry, which leads a debug text. Under "m_isNull" a null message prints "X[Null]"
// alone and a valid one omits the entry (ToStringBuilder); any other label is an ordinary entry;
// with no label there is none, and a null message lists every entry with its default.
inline void addNullEntry(ToStringBuilder& builder, const char* label, bool isNull)
{
    if (*label)
        builder.add(QString::fromLatin1(label), isNull);
}

namespace message_shapes_impl
{
template <Shown shown, typename T>
void addField(ToStringBuilder& builder, const char* label, const T& value)
{
    if constexpr (shown == Shown::Size)
        builder.add(QString::fromLatin1(label), value.size());
    else if constexpr (std::is_same_v<T, QList<qint64>>)
        builder.appendInt64List(QString::fromLatin1(label), value);
    else
        builder.add(QString::fromLatin1(label), value);
}
}

template <typename Derived, NetworkMessageType::Value kType>
class IdOnlyRequest : public Request
{
public:
    IdOnlyRequest() : Request(kType) {}
    explicit IdOnlyRequest(int requestId) : Request(kType, requestId) {}

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        if (!args.read(0, &requestId)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        return builder.toString();
    }
};

template <typename Derived, NetworkMessageType::Value kType>
class ErrorOnlyResponse : public Response
{
public:
    ErrorOnlyResponse() : Response(kType) {}
    explicit ErrorOnlyResponse(int requestId, const ResponseError& error = ResponseError())
        : Response(kType, requestId, error)
    {
    }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        QByteArray errorBytes;
        if (!args.read(0, &requestId) || !args.read(1, &errorBytes)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, ResponseError::fromByteArray(errorBytes));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(error().toByteArray());
        return args;
    }

    QString toString() const override { return ToStringBuilder(type().name(), Response::toString()).toString(); }
};

template <typename Derived, NetworkMessageType::Value kType, typename T, FieldLabel label, Shown shown = Shown::Value>
class RequestWithValue : public Request
{
public:
    RequestWithValue() : Request(kType) {}
    RequestWithValue(int requestId, const T& value) : Request(kType, requestId), m_value(value) {}

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        T value{};
        if (!args.read(0, &requestId) || !args.read(1, &value)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, value);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_value);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        message_shapes_impl::addField<shown>(builder, label.text, m_value);
        return builder.toString();
    }

protected:
    const T& value() const { return m_value; }

private:
    T m_value{};
};

template <typename Derived, NetworkMessageType::Value kType, typename T, FieldLabel label, Shown shown = Shown::Value>
class ResponseWithValue : public Response
{
public:
    ResponseWithValue() : Response(kType) {}
    ResponseWithValue(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    ResponseWithValue(int requestId, const ResponseError& error, const T& value)
        : Response(kType, requestId, error), m_value(value)
    {
    }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        QByteArray errorBytes;
        T value{};
        if (!args.read(0, &requestId) || !args.read(1, &errorBytes) || !args.read(2, &value)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        // Read last, so that a wrong list logs one line only.
        return Derived(requestId, ResponseError::fromByteArray(errorBytes), value);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(error().toByteArray());
        args.append(m_value);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        message_shapes_impl::addField<shown>(builder, label.text, m_value);
        return builder.toString();
    }

protected:
    const T& value() const { return m_value; }

private:
    T m_value{};
};

template <typename Derived, NetworkMessageType::Value kType, typename T, FieldLabel label, Shown shown = Shown::Value>
class EventWithValue : public NetworkMessage
{
public:
    EventWithValue() : NetworkMessage(kType, true) {}
    explicit EventWithValue(const T& value) : NetworkMessage(kType, false), m_value(value) {}

    static Derived fromArgs(const ArgList& args)
    {
        T value{};
        if (!args.read(0, &value)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(value);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(m_value);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        message_shapes_impl::addField<shown>(builder, label.text, m_value);
        return builder.toString();
    }

protected:
    const T& value() const { return m_value; }

private:
    T m_value{};
};
}
