#include "ArgType.h"

QString ArgType::name() const
{
    // Literals: handing one out costs no allocation, and debug texts ask for a name per element.
    static const QString kNames[] = {
        QStringLiteral("Invalid"), QStringLiteral("Bool"), QStringLiteral("Int8"), QStringLiteral("UInt8"),
        QStringLiteral("Int16"), QStringLiteral("UInt16"), QStringLiteral("Int32"), QStringLiteral("UInt32"),
        QStringLiteral("Int64"), QStringLiteral("UInt64"), QStringLiteral("Float"), QStringLiteral("Double"),
        QStringLiteral("Int8List"), QStringLiteral("UInt8List"), QStringLiteral("Int16List"),
        QStringLiteral("UInt16List"), QStringLiteral("Int32List"), QStringLiteral("UInt32List"),
        QStringLiteral("Int64List"), QStringLiteral("UInt64List"), QStringLiteral("FloatList"),
        QStringLiteral("DoubleList"), QStringLiteral("ArgList"), QStringLiteral("BitArray"),
        QStringLiteral("ByteArray"), QStringLiteral("ByteArrayList"), QStringLiteral("String"),
        QStringLiteral("StringList"), QStringLiteral("Point"), QStringLiteral("PointF"), QStringLiteral("Size"),
        QStringLiteral("SizeF"), QStringLiteral("Line"), QStringLiteral("LineF"), QStringLiteral("Rect"),
        QStringLiteral("RectF"),
    };
    const int number = m_value;
    if (number < 0 || number >= int(std::size(kNames)))
        return QString::number(number);
    return kNames[number];
}
