#pragma once

// The one-byte type tag in front of every element of an ArgList. A plain value, usable from any thread.
// The numbers are part of the wire and storage format: never renumber them.

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <iterator>

// Every element type, once: from this table come the enumeration, the names, the element layouts
// the parser walks (ArgList.cpp) and the debug text of each element (ArgListText.cpp).
//
// X(name, tag number, layout, item type, item count, debug text)
// Layouts:
//   Fixed     the tag, then `item count` items
//   Counted   the tag, an Int32 count, then that many items
//   Nested    the tag, an Int32 byte length, then the bytes of an ArgList
//   Texts     the tag, an Int32 count, then per text an Int32 byte length and its UTF-8 bytes
//   Rejected  no byte form: the parser refuses the tag
// Debug texts: Switch "Bool:true"; Number "Int32:-5"; Items "Int16List(3)[1, 2, 3]"; Text
// "String[hi]"; TextList "StringList[a, b]"; List the nested list's own text; Ints "Size[640, 480]",
// "Rect[1, 2, 3x4]"; None "BitArray:?".
// Tag numbers run from 0 without a gap, so a number indexes the table.
#define QTAUX_ARG_TYPES(X)                                 \
    X(Invalid, 0, Rejected, char, 0, None)                 \
    X(Bool, 1, Fixed, quint8, 1, Switch)                   \
    X(Int8, 2, Fixed, qint8, 1, Number)                    \
    X(UInt8, 3, Fixed, quint8, 1, Number)                  \
    X(Int16, 4, Fixed, qint16, 1, Number)                  \
    X(UInt16, 5, Fixed, quint16, 1, Number)                \
    X(Int32, 6, Fixed, qint32, 1, Number)                  \
    X(UInt32, 7, Fixed, quint32, 1, Number)                \
    X(Int64, 8, Fixed, qint64, 1, Number)                  \
    X(UInt64, 9, Fixed, quint64, 1, Number)                \
    X(Float, 10, Fixed, float, 1, Number)                  \
    X(Double, 11, Fixed, double, 1, Number)                \
    X(Int8List, 12, Counted, qint8, 0, Items)              \
    X(UInt8List, 13, Counted, quint8, 0, Items)            \
    X(Int16List, 14, Counted, qint16, 0, Items)            \
    X(UInt16List, 15, Counted, quint16, 0, Items)          \
    X(Int32List, 16, Counted, qint32, 0, Items)            \
    X(UInt32List, 17, Counted, quint32, 0, Items)          \
    X(Int64List, 18, Counted, qint64, 0, Items)            \
    X(UInt64List, 19, Counted, quint64, 0, Items)          \
    X(FloatList, 20, Counted, float, 0, Items)             \
    X(DoubleList, 21, Counted, double, 0, Items)           \
    X(ArgList, 22, Nested, char, 0, List)                  \
    X(BitArray, 23, Rejected, char, 0, None)               \
    X(ByteArray, 24, Counted, qint8, 0, Items)             \
    X(ByteArrayList, 25, Rejected, char, 0, None)          \
    X(String, 26, Counted, char, 0, Text)                  \
    X(StringList, 27, Texts, char, 0, TextList)            \
    X(Point, 28, Fixed, qint32, 2, Ints)                   \
    X(PointF, 29, Rejected, char, 0, None)                 \
    X(Size, 30, Fixed, qint32, 2, Ints)                    \
    X(SizeF, 31, Rejected, char, 0, None)                  \
    X(Line, 32, Rejected, char, 0, None)                   \
    X(LineF, 33, Rejected, char, 0, None)                  \
    X(Rect, 34, Fixed, qint32, 4, Ints)                    \
    X(RectF, 35, Rejected, char, 0, None)

class ArgType
{
public:
#define QTAUX_ARG_TYPE_ENUMERATOR(name, number, layout, Item, items, text) name = number,
    enum Value : qint8 { QTAUX_ARG_TYPES(QTAUX_ARG_TYPE_ENUMERATOR) };
#undef QTAUX_ARG_TYPE_ENUMERATOR

    // The rows of the table, Invalid included.
#define QTAUX_ARG_TYPE_ONE(...) +1
    static constexpr int kCount = 0 QTAUX_ARG_TYPES(QTAUX_ARG_TYPE_ONE);
#undef QTAUX_ARG_TYPE_ONE

    constexpr ArgType() = default;
    constexpr ArgType(Value value) : m_value(value) {}

    // 1 to kCount - 1 give that type; anything else gives Invalid. Logs nothing: the parser feeds
    // it outside bytes.
    static constexpr ArgType fromInt(int intValue)
    {
        return intValue >= Bool && intValue < kCount ? ArgType(static_cast<Value>(intValue)) : ArgType(Invalid);
    }

    constexpr Value value() const { return m_value; }

    // The type's name; a number outside the table comes back as its decimal text.
    QString name() const;

    friend constexpr bool operator==(ArgType a, ArgType b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(ArgType a, ArgType b) { return a.m_value != b.m_value; }

private:
    Value m_value = Invalid;
};

// The wire format has 36 tags, 0 to 35; a row added or lost is a format change.
static_assert(ArgType::kCount == 36 && ArgType::RectF == ArgType::kCount - 1);

namespace arg_type_impl
{
// Whether row i of the table has tag number i.
constexpr bool numbersRunFromZero()
{
    constexpr int numbers[] = {
#define QTAUX_ARG_TYPE_NUMBER(name, number, layout, Item, items, text) number,
        QTAUX_ARG_TYPES(QTAUX_ARG_TYPE_NUMBER)
#undef QTAUX_ARG_TYPE_NUMBER
    };
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        if (numbers[i] != int(i))
            return false;
    }
    return true;
}
static_assert(numbersRunFromZero(), "ArgType numbers must run from 0 without a gap");
}
