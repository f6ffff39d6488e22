#pragma once

// More codecs for the field rows (FieldList.h explains what a codec is): optional and unchecked
// tails, a skipped element, labels and debug forms other than "m_<name>", id ranges, packed ids,
// entity lists and sets, users with their password hashes blanked, and enumeration numbers that
// mark the message when they lie outside their table. Also the three parts of KORVEL_DEFINE_MESSAGE
// one by one, for the few classes that write one of them themselves.
// Stateless; any thread.

#include <client_server_protocol/src/FieldList.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>
#include <client_server_protocol/src/PackedIdList.h>

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <qtaux_core/prime/TimeRange.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace client_server_protocol
{
// A response whose list carries no error and ends in an empty ByteArray that is never read.
inline constexpr message_fields::Form kNoWireErrorEmptyTail{.errorOnWire = false, .writesEmptyTail = true};

namespace message_fields
{
// A debug label given as a template argument: Labelled<"target">.
template <std::size_t N>
struct FieldLabel
{
    constexpr FieldLabel(const char (&text)[N]) { std::copy_n(text, N, this->text); }
    char text[N];
};

// Shown under `label` instead of "m_<name>"; the codec's own suffix still follows. Written
// Labelled<"m_attachmentIds">::Of<PackedIds>, so that a field row needs no comma.
template <FieldLabel label>
struct Labelled
{
    template <typename Codec>
    struct Of : Codec
    {
        template <typename T>
        static void show(ToStringBuilder& builder, const char*, const T& value)
        {
            Codec::show(builder, label.text, value);
        }
    };
};

// Shown by its number of entries under "m_<name>" and `suffix`.
template <typename Codec, FieldLabel suffix>
struct ShownBySize : Codec
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label) + QLatin1StringView(suffix.text), value.size());
    }
};
template <typename Codec>
using BySize = ShownBySize<Codec, ".size()">;
template <typename Codec>
using ByCount = ShownBySize<Codec, ".count()">;

// Shown by its toString under "m_<name>.toString()".
template <typename Codec>
struct ByText : Codec
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label) + QStringLiteral(".toString()"), value.toString());
    }
};

// Shown by its toDebugString under "m_<name>.toDebugString()".
template <typename Codec>
struct ByDebugText : Codec
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label) + QStringLiteral(".toDebugString()"), value.toDebugString());
    }
};

// A number shown under "m_<name>" by the name that `nameOf` gives it.
template <auto nameOf>
struct NamedBy : Plain
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label), nameOf(value));
    }
};

// A trailing element read only when the list reaches it, else `absent`; always written.
template <auto absent>
struct TailOr : TailUnless<absent>
{
    using Plain::write;
};

// As Codec, for a trailing element that may be absent: the field then keeps its default. Always
// written.
template <typename Codec>
struct OptionalTail : Codec
{
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        return args.count() <= index || Codec::read(args, index, out);
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        return args.count() <= index || Codec::decode(args, index, out);
    }
};

// Read without a check, as peers rely on: a missing or mistyped element gives `absent`.
template <auto absent>
struct Unchecked : Plain
{
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        if (!args.read(index, out))
            *out = T(absent);
        return true;
    }
};

// A Record read without a check: a missing or mistyped element is the record of empty bytes.
struct UncheckedRecord : Record
{
    template <typename T>
    static bool read(const ArgList&, qint64, T*)
    {
        return true;
    }
};

// As Codec, after one element that is written as an empty ByteArray and never read; with
// `mustBeBytes` it must still be a ByteArray, else only there.
template <typename Codec, bool mustBeBytes>
struct AfterSkipped : Codec
{
    static constexpr int kWidth = Codec::kWidth + 1;
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        QByteArray skipped;
        const bool there = mustBeBytes ? args.read(index, &skipped) : index < args.count();
        return there && Codec::read(args, index + 1, out);
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        return Codec::decode(args, index + 1, out);
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        args.append(QByteArray());
        Codec::write(args, value);
    }
};
template <typename Codec>
using AfterEmptyBytes = AfterSkipped<Codec, true>;
template <typename Codec>
using AfterAnyElement = AfterSkipped<Codec, false>;

// A range as its two Int64 bounds, from the getters `low` and `high`; a null range goes out as 0, 0.
template <auto low, auto high>
struct Bounds : Plain
{
    static constexpr int kWidth = 2;
    static bool readBounds(const ArgList& args, qint64 index, qint64* first, qint64* last)
    {
        return args.read(index, first) && args.read(index + 1, last);
    }
    template <typename Range>
    static void write(ArgList& args, const Range& range)
    {
        args.append((range.*low)());
        args.append((range.*high)());
    }
};

// An id range, rebuilt non-null from its bounds as they come (50..20 stays 50..20). Shown by its
// toString under "m_<name>.toString()".
struct IdRange : ByText<Bounds<&EntityIdRange::first, &EntityIdRange::last>>
{
    static bool read(const ArgList& args, qint64 index, EntityIdRange* out)
    {
        qint64 first = 0;
        qint64 last = 0;
        if (!readBounds(args, index, &first, &last))
            return false;
        *out = EntityIdRange(first, last);
        return true;
    }
};

// A time range after an age: the range holds only when the age before it is -1, else it reads null.
struct TimeRangeAfterAge : Bounds<&TimeRange::fromUtcMillis, &TimeRange::toUtcMillis>
{
    static bool read(const ArgList& args, qint64 index, TimeRange* out)
    {
        qint64 age = 0;
        qint64 from = 0;
        qint64 to = 0;
        if (!args.read(index - 1, &age) || !readBounds(args, index, &from, &to))
            return false;
        *out = age == -1 ? TimeRange(from, to) : TimeRange();
        return true;
    }
};

// A Record whose bytes must give a value that is not null, else the message is wrong.
struct NonNullRecord : Record
{
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        *out = T::fromByteArray(bytesAt(args, index));
        return !out->isNull();
    }
};

// A set of ids as the ByteArray of PackedIdList.h, which reads any bytes; shown by its size under
// "m_<name>.size()".
struct PackedIds : BySize<Plain>
{
    static bool read(const ArgList& args, qint64 index, FlatSet<qint64>* out)
    {
        QByteArray bytes;
        if (!args.read(index, &bytes))
            return false;
        *out = packedIdsFromByteArray(bytes);
        return true;
    }
    static void write(ArgList& args, const FlatSet<qint64>& ids) { args.append(packedIdsToByteArray(ids)); }
};

// As Serialized, for an entity set that the serializer reads and writes as its list(): bytes it
// refuses make the message wrong.
template <typename Serializer>
struct Listed : Serialized<Serializer>
{
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        if constexpr (requires { Serializer::fromByteArray(QByteArray(), out); }) {
            return Serializer::fromByteArray(bytesAt(args, index), out);
        } else {
            std::remove_cvref_t<decltype(out->list())> list;
            if (!Serializer::fromByteArray(bytesAt(args, index), &list))
                return false;
            *out = T(list);
            return true;
        }
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        if constexpr (requires { Serializer::toByteArray(value); })
            args.append(Serializer::toByteArray(value));
        else
            args.append(Serializer::toByteArray(value.list()));
    }
};

// As Codec, for a value whose null form travels as empty bytes and reads back null.
template <typename Codec>
struct NullAsEmpty : Codec
{
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        return bytesAt(args, index).isEmpty() || Codec::decode(args, index, out);
    }
    template <typename T>
    static void write(ArgList& args, const T& value)
    {
        if (value.isNull())
            args.append(QByteArray());
        else
            Codec::write(args, value);
    }
};

// Users sent toward clients: their password hashes are blanked whenever they are stored or read,
// so that no handler or copy carries one.
template <typename Codec>
struct Hashless : Codec
{
    static User stored(User user)
    {
        if (!user.isNull())
            user.setPasswordHash(QString());
        return user;
    }
    static QList<User> stored(QList<User> users)
    {
        for (User& user : users)
            user = stored(user);
        return users;
    }
    static UserSet stored(UserSet users)
    {
        users.removePasswordHashes();
        return users;
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        if (!Codec::decode(args, index, out))
            return false;
        *out = stored(*out);
        return true;
    }
};

// As Enum, but a number outside the table also marks the message (OutOfTableEnumeration.h), which
// then derives from OutOfTableEnumerationMark (the *_WITH_BASE class forms).
template <typename Wire>
struct MarkedEnum : Enum<Wire>
{
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out, bool* outOfTable)
    {
        Wire number = 0;
        args.read(index, &number);
        *out = enumerationFromWire<T>(number, outOfTable);
        return true;
    }
};
}

// A row's outer codec is looked up in message_fields, the codecs it wraps where the class is
// declared: these names let one codec wrap another in a row.
using message_fields::AfterAnyElement;
using message_fields::ByDebugText;
using message_fields::ByText;
using message_fields::Enum;
using message_fields::ExactTail;
using message_fields::Hashless;
using message_fields::Hex;
using message_fields::IdRange;
using message_fields::Ids;
using message_fields::Listed;
using message_fields::NamedBy;
using message_fields::NonNullRecord;
using message_fields::NullAsEmpty;
using message_fields::OptionalTail;
using message_fields::PackedIds;
using message_fields::Plain;
using message_fields::Serialized;
using message_fields::UncheckedRecord;
}

#define KORVEL_DEFINE_FROM_ARGS(Name, form)                                                        \
    Name Name::fromArgs(const ArgList& args) { return message_fields::Access::fromArgs<Name, form>(args); }
#define KORVEL_DEFINE_TO_ARGS(Name, form)                                                          \
    ArgList Name::toArgs() const { return message_fields::Access::toArgs<form>(*this); }
#define KORVEL_DEFINE_TO_STRING(Name, form)                                                        \
    QString Name::toString() const { return message_fields::Access::toString<form>(*this); }
