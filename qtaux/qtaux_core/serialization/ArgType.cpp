#include "ArgType.h"

#include <array>

namespace
{
constexpr std::array<const char*, 36> kNames = {
    "Invalid", "Bool", "Int8", "UInt8", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64",
    "Float", "Double", "Int8List", "UInt8List", "Int16List", "UInt16List", "Int32List", "UInt32List",
    "Int64List", "UInt64List", "FloatList", "DoubleList", "ArgList", "BitArray", "ByteArray",
    "ByteArrayList", "String", "StringList", "Point", "PointF", "Size", "SizeF", "Line", "LineF",
    "Rect", "RectF",
};
}

QString ArgType::name() const
{
    const int number = m_value;
    if (number < 0 || number >= int(kNames.size()))
        return QString::number(number);
    return QString::fromLatin1(kNames[number]);
}
