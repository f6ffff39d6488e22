#pragma once

// The one mechanism behind the enumeration classes of the tree (UserStatus, RoomType, LdapResultCode, ...).
//
// A class lists its values once, as an X-macro of (Name, number) pairs; from that list come the
// nested `Value` type, the name table and the common operations:
//
//   #define KORVEL_ROOM_TYPE_VALUES(X) X(Private, 0) X(Public, 1)
//   class RoomType { KORVEL_ENUMERATION(RoomType, qint8, KORVEL_ROOM_TYPE_VALUES) };
//   // RoomType.cpp:
//   KORVEL_ENUMERATION_DEFINITIONS(RoomType, "Unexpected value:", RoomType::Private)
//
// The definitions macro is expanded in the class's own source file, so its log lines carry that
// class's function signature ("RoomType::fromInt") and source location.
//
// The classes are plain values of the width of their `Value`; any thread may use them. A value
// built from a raw number outside the table is possible (and prints its number); `fromInt` never
// yields one.

#include <QDebug>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <compare>
#include <cstddef>

struct EnumerationEntry
{
    int number;
    const char* name;
};

namespace enumeration_impl
{
template <std::size_t N>
constexpr const EnumerationEntry* find(const EnumerationEntry (&entries)[N], int number)
{
    for (const EnumerationEntry& entry : entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

// Every value of a table, in table order.
template <typename Class, std::size_t N>
QList<Class> valuesOf(const EnumerationEntry (&entries)[N])
{
    QList<Class> values;
    values.reserve(qsizetype(N));
    for (const EnumerationEntry& entry : entries)
        values.append(Class(static_cast<typename Class::Value>(entry.number)));
    return values;
}
}

#define KORVEL_ENUMERATION_ENUMERATOR(name, number) name = number,
#define KORVEL_ENUMERATION_ENTRY(name, number) EnumerationEntry{number, #name},

// Opens the class body; leaves the access at public.
#define KORVEL_ENUMERATION(Class, Underlying, VALUES)                                              \
public:                                                                                           \
    enum Value : Underlying { VALUES(KORVEL_ENUMERATION_ENUMERATOR) };                            \
    constexpr Class(Value value) : m_value(value) {}                                              \
    constexpr Value value() const { return m_value; }                                             \
    constexpr Underlying intValue() const { return m_value; }                                     \
    /* The value of that number; any other number is logged and gives the class's fallback. */   \
    static Class fromInt(int intValue);                                                           \
    /* The name text; a number outside the table is logged and printed in decimal. */            \
    QString name() const;                                                                         \
    friend constexpr bool operator==(Class a, Class b) { return a.m_value == b.m_value; }         \
    friend constexpr std::strong_ordering operator<=>(Class a, Class b)                           \
    {                                                                                             \
        return Underlying(a.m_value) <=> Underlying(b.m_value);                                   \
    }                                                                                             \
    /* The number widened to 64 bits is hashed, so values hash like their numbers. */            \
    friend size_t qHash(Class value, size_t seed = 0) noexcept                                    \
    {                                                                                             \
        return ::qHash(qint64(value.m_value), seed);                                              \
    }                                                                                             \
                                                                                                  \
private:                                                                                          \
    static constexpr EnumerationEntry s_entries[] = {VALUES(KORVEL_ENUMERATION_ENTRY)};           \
    Value m_value;                                                                                \
                                                                                                  \
public:

#define KORVEL_ENUMERATION_DEFINITIONS(Class, fromIntLogText, fallback)                            \
    KORVEL_ENUMERATION_DEFINITIONS_WITH_NAME_LOG_TEXT(Class, fromIntLogText, fallback, "Unexpected m_value:")

// For the few classes whose name() logs another text for a number outside the table.
#define KORVEL_ENUMERATION_DEFINITIONS_WITH_NAME_LOG_TEXT(Class, fromIntLogText, fallback, nameLogText) \
    Class Class::fromInt(int intValue)                                                            \
    {                                                                                             \
        if (enumeration_impl::find(s_entries, intValue))                                          \
            return Class(static_cast<Value>(intValue));                                           \
        qCritical() << fromIntLogText << intValue;                                                \
        return fallback;                                                                          \
    }                                                                                             \
                                                                                                  \
    QString Class::name() const                                                                   \
    {                                                                                             \
        if (const EnumerationEntry* entry = enumeration_impl::find(s_entries, m_value))           \
            return QString::fromLatin1(entry->name);                                              \
        qCritical() << nameLogText << QString::number(m_value);                                   \
        return QString::number(m_value);                                                          \
    }
