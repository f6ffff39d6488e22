#pragma once

// An entity's byte form declared as its field list: a row per ArgList element, in wire order, each
// naming the entity's getter and how the value travels. The entity is rebuilt by its constructor
// from the rows' values in the same order, so a row list also states which constructor it needs.
//
//   struct RoomForm : EntityFields<Room, Field<&Room::roomId>, Field<&Room::roomType, AsEnum<qint8>>, ...> {};
//
// A FieldGroup stands for the rows it holds, so that rows several forms share are written once.
//
// A codec (the second column) has
//   append(args, value)       appends the value's elements
//   take<Value>(cursor)       reads them and gives the wire value; a failed read leaves the cursor
//                             in error and gives any value
//   build<Value>(wire)        the field's value, made only once the whole record has read well,
//                             as its conversions (an enumeration's fromInt) may log
// Cursors: ReaderCursor over an ArgReader (its error text is what a refusal logs) and ArgCursor over
// an ArgList by index. Stateless; any thread.

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace client_server_protocol_impl
{
// The ArgReader read of each wire type.
template <typename T>
inline constexpr auto kReaderRead = nullptr;
template <> inline constexpr auto kReaderRead<bool> = &ArgReader::readBool;
template <> inline constexpr auto kReaderRead<qint8> = &ArgReader::readInt8;
template <> inline constexpr auto kReaderRead<qint16> = &ArgReader::readInt16;
template <> inline constexpr auto kReaderRead<qint32> = &ArgReader::readInt32;
template <> inline constexpr auto kReaderRead<quint32> = &ArgReader::readUInt32;
template <> inline constexpr auto kReaderRead<qint64> = &ArgReader::readInt64;
template <> inline constexpr auto kReaderRead<QList<qint64>> = &ArgReader::readInt64List;
template <> inline constexpr auto kReaderRead<QByteArray> = &ArgReader::readByteArray;
template <> inline constexpr auto kReaderRead<QString> = &ArgReader::readString;
template <> inline constexpr auto kReaderRead<QSize> = &ArgReader::readSize;

// Reads front to back through an ArgReader, which keeps the first error and its text.
class ReaderCursor
{
public:
    explicit ReaderCursor(ArgReader& reader)
        : m_reader(reader)
    {
    }
    bool hasError() const { return m_reader.hasError(); }

    template <typename T>
    T take()
    {
        static_assert(kReaderRead<T> != nullptr, "ArgReader has no read for this type: use an ArgCursor");
        return (m_reader.*kReaderRead<T>)();
    }

private:
    ArgReader& m_reader;
};

// Reads a parsed ArgList by index, for the forms whose refusal logs the whole list.
class ArgCursor
{
public:
    explicit ArgCursor(const ArgList& args)
        : m_args(args)
    {
    }
    bool hasError() const { return m_hasError; }

    template <typename T>
    T take()
    {
        T value{};
        if (!m_hasError && !m_args.read(m_index++, &value))
            m_hasError = true;
        return value;
    }

private:
    const ArgList& m_args;
    qint64 m_index = 0;
    bool m_hasError = false;
};

// The value as its own ArgList type.
struct AsIs
{
    template <typename T>
    static void append(ArgList& args, const T& value)
    {
        args.append(value);
    }
    template <typename Value, typename Cursor>
    static Value take(Cursor& cursor)
    {
        return cursor.template take<Value>();
    }
    template <typename Value, typename Wire>
    static Value build(Wire&& wire)
    {
        return Value(std::forward<Wire>(wire));
    }
};

// An enumeration wrapper as its number of type Wire, turned back by its fromInt (which logs a
// number outside its table and gives the fallback).
template <typename Wire>
struct AsEnum
{
    template <typename T>
    static void append(ArgList& args, const T& value)
    {
        args.append(Wire(value.intValue()));
    }
    template <typename Value, typename Cursor>
    static Wire take(Cursor& cursor)
    {
        return cursor.template take<Wire>();
    }
    template <typename Value>
    static Value build(Wire wire)
    {
        return Value::fromInt(wire);
    }
};

// A value as the ByteArray of its toByteArray, turned back by its fromByteArray.
struct AsRecord
{
    template <typename T>
    static void append(ArgList& args, const T& value)
    {
        args.append(value.toByteArray());
    }
    template <typename Value, typename Cursor>
    static QByteArray take(Cursor& cursor)
    {
        return cursor.template take<QByteArray>();
    }
    template <typename Value>
    static Value build(const QByteArray& wire)
    {
        return Value::fromByteArray(wire);
    }
};

// Always written as the empty value, whatever the entity holds; read as it comes.
struct AsBlank : AsIs
{
    template <typename T>
    static void append(ArgList& args, const T&)
    {
        args.append(T());
    }
};

// A set of ids as their ascending Int64List; read back sorted and freed of repeats.
struct AsIdList : AsIs
{
    static void append(ArgList& args, const FlatSet<qint64>& ids) { args.append(ids.values()); }
    template <typename Value, typename Cursor>
    static QList<qint64> take(Cursor& cursor)
    {
        return cursor.template take<QList<qint64>>();
    }
};

// The getter `&Entity::name` of its const overload, where a non-const one stands beside it.
template <typename Entity, typename Value>
constexpr auto constGetter(Value (Entity::*getter)() const)
{
    return getter;
}

template <typename Getter>
struct GetterClass;
template <typename Entity, typename Value>
struct GetterClass<Value (Entity::*)() const>
{
    using Type = Entity;
};

// One row: the entity's getter and its codec.
template <auto getter, typename Codec = AsIs>
struct Field
{
    using Entity = typename GetterClass<decltype(getter)>::Type;
    using Value = std::remove_cvref_t<std::invoke_result_t<decltype(getter), const Entity&>>;
    using Wire = decltype(Codec::template take<Value>(std::declval<ArgCursor&>()));

    static void append(ArgList& args, const Entity& entity) { Codec::append(args, std::invoke(getter, entity)); }
    template <typename Cursor>
    static Wire take(Cursor& cursor)
    {
        return Codec::template take<Value>(cursor);
    }
    static Value build(Wire&& wire) { return Codec::template build<Value>(std::move(wire)); }
};

// How a serializer wraps a form (EntityForm.h).
enum class EntityEnvelope {
    NullAsEmpty, // a null entity is empty bytes; a refusal logs the ArgReader's text
    NullAsEmptySilent, // as NullAsEmpty, logging nothing
    Whole, // always written whole; a refusal logs "Cannot create args" or "Wrong args:"
};

// Rows that several forms share, written as one row of each form.
template <typename... Fields>
struct FieldGroup
{
};

template <typename Row>
struct GroupOf
{
    using Type = FieldGroup<Row>;
};
template <typename... Fields>
struct GroupOf<FieldGroup<Fields...>>
{
    using Type = FieldGroup<Fields...>;
};

template <typename... Groups>
struct JoinedGroups;
template <typename... Fields>
struct JoinedGroups<FieldGroup<Fields...>>
{
    using Type = FieldGroup<Fields...>;
};
template <typename... First, typename... Second, typename... Rest>
struct JoinedGroups<FieldGroup<First...>, FieldGroup<Second...>, Rest...>
    : JoinedGroups<FieldGroup<First..., Second...>, Rest...>
{
};

template <typename EntityType, typename Group>
struct FieldsOf;

template <typename EntityType, typename... Fields>
struct FieldsOf<EntityType, FieldGroup<Fields...>>
{
    using Entity = EntityType;
    using Wires = std::tuple<typename Fields::Wire...>;
    static constexpr EntityEnvelope kEnvelope = EntityEnvelope::NullAsEmpty;

    static void append(ArgList& args, const Entity& entity) { (Fields::append(args, entity), ...); }

    // The braces read the fields in order.
    template <typename Cursor>
    static Wires take(Cursor& cursor)
    {
        return Wires{Fields::take(cursor)...};
    }

    static Entity build(Wires&& wires) { return build(std::move(wires), std::index_sequence_for<Fields...>()); }

private:
    template <std::size_t... index>
    static Entity build(Wires&& wires, std::index_sequence<index...>)
    {
        return Entity(Fields::build(std::get<index>(std::move(wires)))...);
    }
};

// The form of an entity from its rows: Fields and FieldGroups, in wire order.
template <typename Entity, typename... Rows>
using EntityFields = FieldsOf<Entity, typename JoinedGroups<typename GroupOf<Rows>::Type...>::Type>;

// The tail of every stored entity's form: its properties' record and its two times.
template <typename Entity>
using StoredEntityTail = FieldGroup<Field<constGetter(&Entity::properties), AsRecord>,
                                    Field<&Entity::createdUtcMillis>,
                                    Field<&Entity::lastModifiedUtcMillis>>;

// A list of records of `Form` inline, after their count (Int32). The count comes from the sender:
// nothing is reserved from it, a count of zero or less gives no records, and the first failed read
// ends the list.
template <typename Form>
struct AsCountedList
{
    template <typename T>
    static void append(ArgList& args, const QList<T>& records)
    {
        args.append(qint32(records.size()));
        for (const T& record : records)
            Form::append(args, record);
    }
    template <typename Value, typename Cursor>
    static Value take(Cursor& cursor)
    {
        const qint32 count = cursor.template take<qint32>();
        Value records;
        for (qint32 k = 0; k < count && !cursor.hasError(); ++k) {
            auto wires = Form::take(cursor);
            if (!cursor.hasError())
                records.append(Form::build(std::move(wires)));
        }
        return records;
    }
    template <typename Value>
    static Value build(Value&& records)
    {
        return std::move(records);
    }
};
}
