#pragma once

// Two one-value shapes as class templates, for a message class that has no field list of its own
// (the catalogue's classes are declared from field lists, MessageFields.h). A class derives from its
// shape with itself and its catalogue value and inherits the constructors:
//
//   class RoomIdResponse
//       : public ResponseWithValue<RoomIdResponse, NetworkMessageType::ClonePublicRoomResponse, qint64, "m_roomId">
//   {
//   public:
//       using ResponseWithValue::ResponseWithValue;
//   };
//
// The shapes (read by index; elements after the last one read are ignored):
//   RequestWithValue       [Int32 request id, T]                "m_isNull", "requestId()", label
//   ResponseWithValue      [Int32 request id, ByteArray error, T]  the Response text, label
// T is one ArgList element type (qint64, QString, QByteArray, QList<qint64>, bool, ...). The label
// is the debug entry's name; Shown::Size prints a text or byte array by its size only (secrets,
// payloads), QList<qint64> prints as {1,2,3}. The debug name is the catalogue's name of the type.
// The null message holds T{}. Also the debug label as a template argument that codecs take.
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

namespace message_shapes_impl
{
// The one value of a shape and its debug entry; what the request and the response shape share.
template <typename T, FieldLabel label, Shown shown>
class OneValue
{
protected:
    OneValue() = default;
    explicit OneValue(const T& value) : m_value(value) {}

    const T& value() const { return m_value; }

    void addValueEntry(ToStringBuilder& builder) const
    {
        const QString name = QString::fromLatin1(label.text);
        if constexpr (shown == Shown::Size)
            builder.add(name, m_value.size());
        else if constexpr (std::is_same_v<T, QList<qint64>>)
            builder.appendInt64List(name, m_value);
        else
            builder.add(name, m_value);
    }

private:
    T m_value{};
};
}

template <typename Derived, NetworkMessageType::Value kType, typename T, FieldLabel label, Shown shown = Shown::Value>
class RequestWithValue : public Request, public message_shapes_impl::OneValue<T, label, shown>
{
    using Value = message_shapes_impl::OneValue<T, label, shown>;

public:
    RequestWithValue() : Request(kType) {}
    RequestWithValue(int requestId, const T& value) : Request(kType, requestId), Value(value) {}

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
        args.append(this->value());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        this->addValueEntry(builder);
        return builder.toString();
    }
};

template <typename Derived, NetworkMessageType::Value kType, typename T, FieldLabel label, Shown shown = Shown::Value>
class ResponseWithValue : public Response, public message_shapes_impl::OneValue<T, label, shown>
{
    using Value = message_shapes_impl::OneValue<T, label, shown>;

public:
    ResponseWithValue() : Response(kType) {}
    ResponseWithValue(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    ResponseWithValue(int requestId, const ResponseError& error, const T& value)
        : Response(kType, requestId, error), Value(value)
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
        args.append(this->value());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        this->addValueEntry(builder);
        return builder.toString();
    }
};
}
