#pragma once

// A value class declared from its field list: the rows F(type, name, default, codec) and what they
// expand to (members m_<name>, getters <name>(), constructor parameters), and the codecs. The message
// classes (MessageFields.h) and the engine events use them.
//
// A codec says how one field travels and shows: the codec column of its row. A type with
//   kWidth                 the number of list elements the field takes (1 but for a range)
//   kDecodes               true when the value is made from its elements after the whole list read
//                          well (and may refuse them); then read only checks the tags
//   stored(v)              what a constructor keeps of the value it is given
//   read(args, index, &v)  false for a wrong or missing element
//   decode(args, index, &v) (kDecodes only) false when the elements make no value
//   write(args, v)         appends the field's elements
//   show(builder, label, v) the debug entry; label is "m_<name>"
// Stateless; any thread.

#include <client_server_protocol/src/FirstUnreadElement.h>

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QList>
#include <QString>

#include <type_traits>

namespace client_server_protocol
{
namespace message_fields
{
struct Access;

// The ByteArray at `index`, empty when there is none.
inline QByteArray bytesAt(const ArgList& args, qint64 index)
{
    QByteArray bytes;
    args.read(index, &bytes);
    return bytes;
}

// By value for scalars, by reference for the rest.
template <typename T>
using Get = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

template <typename T>
void showValue(ToStringBuilder& builder, const QString& label, const T& value)
{
    if constexpr (std::is_same_v<T, QList<qint64>>)
        builder.appendInt64List(label, value);
    else if constexpr (requires { value.toString(); })
        builder.add(label, value.toString());
    else
        builder.add(label, value);
}

// One element of the field's own ArgList type, shown by value.
struct Plain
{
    static constexpr int kWidth = 1;
    static constexpr bool kDecodes = false;
    template <typename T>
    static const T& stored(const T& value)
    {
        return value;
    }
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        return args.read(index, out);
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        args.append(value);
    }
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        showValue(builder, QString::fromLatin1(label), value);
    }
};

// Not shown (the engine events that print no fields).
struct Hidden : Plain
{
    template <typename T>
    static void show(ToStringBuilder&, const char*, const T&)
    {
    }
};

// As Plain, shown by size only under "m_<name>.size()" (secrets, payloads).
struct Size : Plain
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label) + QStringLiteral(".size()"), value.size());
    }
};

// As Size, under "m_<name>.length()".
struct Length : Plain
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label) + QStringLiteral(".length()"), value.size());
    }
};

// As Plain, shown by its size under "m_<name>" (a secret).
struct SizeAsValue : Plain
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label), value.size());
    }
};

// A byte array shown as "QByteArray[size=<n>]" under "m_<name>".
struct SizedBytes : Plain
{
    static void show(ToStringBuilder& builder, const char* label, const QByteArray& value)
    {
        builder.add(QString::fromLatin1(label), QStringLiteral("QByteArray[size=%1]").arg(value.size()));
    }
};

// A byte array shown in lowercase hexadecimal.
struct Hex : Plain
{
    static void show(ToStringBuilder& builder, const char* label, const QByteArray& value)
    {
        builder.add(QString::fromLatin1(label), QString::fromLatin1(value.toHex()));
    }
};

// A value travelling as the ByteArray of its own toByteArray, read back by its fromByteArray (bytes
// that form none give its null form, and the message stays valid); shown by its toString.
struct Record : Plain
{
    static constexpr bool kDecodes = true;
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T*)
    {
        QByteArray bytes;
        return args.read(index, &bytes);
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        *out = T::fromByteArray(bytesAt(args, index));
        return true;
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        args.append(value.toByteArray());
    }
};

// A Record sent toward clients: its secrets are blanked whenever it is stored, so that no message
// can carry a stored password or key.
struct SecretlessRecord : Record
{
    template <typename T>
    static T stored(const T& value)
    {
        return value.withSecretsBlanked();
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        Record::decode(args, index, out);
        *out = stored(*out);
        return true;
    }
};

// A Record whose fromByteArray(bytes, &value) may refuse the bytes, which makes the message wrong.
struct CheckedRecord : Record
{
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        return T::fromByteArray(bytesAt(args, index), out);
    }
};

// An enumeration wrapper travelling as its number of type Wire, turned into the value by its
// fromInt (which logs a number outside the table and gives the fallback) once the list read well;
// shown by name under "m_<name>.name()".
template <typename Wire>
struct Enum : Plain
{
    static constexpr bool kDecodes = true;
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T*)
    {
        Wire number = 0;
        return args.read(index, &number);
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        Wire number = 0;
        args.read(index, &number);
        *out = T::fromInt(number);
        return true;
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        args.append(Wire(value.intValue()));
    }
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label) + QStringLiteral(".name()"), value.name());
    }
};

// As Enum, shown by name under "m_<name>".
template <typename Wire>
struct EnumByName : Enum<Wire>
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label), value.name());
    }
};

// A value travelling as the ByteArray of a serializer of the entity forms (impl/); bytes that the
// serializer refuses make the message wrong.
template <typename Serializer>
struct Serialized : Record
{
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        return Serializer::fromByteArray(bytesAt(args, index), out);
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        args.append(Serializer::toByteArray(value));
    }
};

// A set of numbers travelling as their list (sorted and unique once read), shown between `open` and
// `close`: "{-3,1,32512}".
template <typename Int, char open, char close>
struct NumberSet : Plain
{
    static bool read(const ArgList& args, qint64 index, FlatSet<Int>* out)
    {
        QList<Int> numbers;
        if (!args.read(index, &numbers))
            return false;
        *out = FlatSet<Int>(numbers);
        return true;
    }
    static void write(ArgList& args, const FlatSet<Int>& value) { args.append(value.values()); }
    static void show(ToStringBuilder& builder, const char* label, const FlatSet<Int>& value)
    {
        builder.add(QString::fromLatin1(label), QLatin1Char(open) + value.joinToString(10) + QLatin1Char(close));
    }
    static QString unread(const ArgList& args, qint64 index, const FlatSet<Int>&)
    {
        return unreadElement<QList<Int>>(args, index);
    }
};

using TypeSet = NumberSet<qint16, '{', '}'>;
using Ids = NumberSet<qint64, '{', '}'>;
using BracketedIds = NumberSet<qint64, '[', ']'>;

// A trailing element that may be absent: written only when the value is not `absent`, read only
// when the list reaches it (else the value is `absent`).
template <auto absent>
struct TailUnless : Plain
{
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        *out = T(absent);
        return args.count() <= index || args.read(index, out);
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        if (value != T(absent))
            args.append(value);
    }
};

// A trailing element read only from a list of exactly the length that holds it, else `absent`
// (a longer list leaves it unread); always written.
template <auto absent>
struct ExactTail : Plain
{
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        *out = T(absent);
        return args.count() != index + 1 || args.read(index, out);
    }
};
}
}

#define KORVEL_MF_MEMBER(T, name, def, Codec) T m_##name = def;
#define KORVEL_MF_GETTER(T, name, def, Codec)                                                      \
    ::client_server_protocol::message_fields::Get<T> name() const { return m_##name; }
#define KORVEL_MF_PARAM(T, name, def, Codec) , const T& name
#define KORVEL_MF_DEFAULTED_PARAM(T, name, def, Codec) , const T& name = def
#define KORVEL_MF_INIT(T, name, def, Codec) , m_##name(::client_server_protocol::message_fields::Codec::stored(name))
#define KORVEL_MF_VISIT(T, name, def, Codec) visit(self.m_##name, ::client_server_protocol::message_fields::Codec{}, "m_" #name);

#define KORVEL_MF_APPLY(macro, ...) macro(__VA_ARGS__)
#define KORVEL_MF_DROP_FIRST(first, ...) __VA_ARGS__
// The parameter list without its leading comma.
#define KORVEL_MF_PARAMS(FIELDS) KORVEL_MF_APPLY(KORVEL_MF_DROP_FIRST, ~ FIELDS(KORVEL_MF_PARAM))
