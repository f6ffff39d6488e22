// The debug text of ArgList. Every element it meets is well formed: the list was built by append
// or accepted by fromByteArray.
#include "ArgList.h"

#include <QtEndian>

namespace
{
constexpr qint64 kHeaderSize = 5;
// Longer numeric lists show only their first and last few items.
constexpr qint32 kMaxItemsShown = 7;
constexpr qint32 kItemsAtEachEnd = 3;

template <typename T>
T at(const char* p)
{
    return qFromLittleEndian<T>(p);
}

template <typename T>
QString numberText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(value), 'g', 6);
    else
        return QString::number(value);
}

// label(n)[a, b, c] with all items up to seven, else label(n)[a, b, c .. x, y, z].
template <typename T>
QString itemsText(const QString& label, const char* items, qint32 n)
{
    QString text = label + u'(' + QString::number(n) + QLatin1String(")[");
    const auto appendRange = [&](qint32 from, qint32 to) {
        for (qint32 i = from; i < to; ++i) {
            if (i > from)
                text += QLatin1String(", ");
            text += numberText(at<T>(items + i * qint64(sizeof(T))));
        }
    };
    if (n <= kMaxItemsShown) {
        appendRange(0, n);
    } else {
        appendRange(0, kItemsAtEachEnd);
        text += QLatin1String(" .. ");
        appendRange(n - kItemsAtEachEnd, n);
    }
    return text + u']';
}

QString scalarText(const QString& name, const QString& value)
{
    return name + u':' + value;
}

QString elementText(const char* p)
{
    const ArgType type = ArgType::fromInt(qint8(p[0]));
    const QString name = type.name();
    const char* payload = p + 1;
    // Only variable-size elements have a count; read it only for them.
    const auto count = [payload] { return at<qint32>(payload); };
    const char* items = p + kHeaderSize;
    switch (type.value()) {
    case ArgType::Bool: return scalarText(name, p[1] ? QStringLiteral("true") : QStringLiteral("false"));
    case ArgType::Int8: return scalarText(name, numberText(at<qint8>(payload)));
    case ArgType::UInt8: return scalarText(name, numberText(at<quint8>(payload)));
    case ArgType::Int16: return scalarText(name, numberText(at<qint16>(payload)));
    case ArgType::UInt16: return scalarText(name, numberText(at<quint16>(payload)));
    case ArgType::Int32: return scalarText(name, numberText(at<qint32>(payload)));
    case ArgType::UInt32: return scalarText(name, numberText(at<quint32>(payload)));
    case ArgType::Int64: return scalarText(name, numberText(at<qint64>(payload)));
    case ArgType::UInt64: return scalarText(name, numberText(at<quint64>(payload)));
    case ArgType::Float: return scalarText(name, numberText(at<float>(payload)));
    case ArgType::Double: return scalarText(name, numberText(at<double>(payload)));
    case ArgType::Int8List: return itemsText<qint8>(name, items, count());
    case ArgType::UInt8List: return itemsText<quint8>(name, items, count());
    case ArgType::Int16List: return itemsText<qint16>(name, items, count());
    case ArgType::UInt16List: return itemsText<quint16>(name, items, count());
    case ArgType::Int32List: return itemsText<qint32>(name, items, count());
    case ArgType::UInt32List: return itemsText<quint32>(name, items, count());
    case ArgType::Int64List: return itemsText<qint64>(name, items, count());
    case ArgType::UInt64List: return itemsText<quint64>(name, items, count());
    case ArgType::FloatList: return itemsText<float>(name, items, count());
    case ArgType::DoubleList: return itemsText<double>(name, items, count());
    case ArgType::ByteArray: return itemsText<qint8>(name, items, count());
    case ArgType::ArgList: {
        ArgList nested;
        // Only fails beyond the nesting bound, for a list nested that deep by append.
        if (!ArgList::fromByteArray(QByteArray::fromRawData(items, count()), &nested))
            break;
        return nested.toString();
    }
    case ArgType::String: return name + u'[' + QString::fromUtf8(items, count()) + u']';
    case ArgType::StringList: {
        QString text = name + u'[';
        const char* q = items;
        const qint32 n = count();
        for (qint32 i = 0; i < n; ++i) {
            const qint32 m = at<qint32>(q);
            if (i > 0)
                text += QLatin1String(", ");
            text += QString::fromUtf8(q + 4, m);
            q += 4 + m;
        }
        return text + u']';
    }
    case ArgType::Point:
    case ArgType::Size:
        return name + u'[' + numberText(at<qint32>(payload)) + QLatin1String(", ") + numberText(at<qint32>(payload + 4)) + u']';
    case ArgType::Rect:
        return name + u'[' + numberText(at<qint32>(payload)) + QLatin1String(", ") + numberText(at<qint32>(payload + 4)) + QLatin1String(", ")
            + numberText(at<qint32>(payload + 8)) + u'x' + numberText(at<qint32>(payload + 12)) + u']';
    default: break;
    }
    return name + QLatin1String(":?");
}
}

QString ArgList::toString() const
{
    QString text = QStringLiteral("ArgList[");
    for (qint64 i = 0; i < m_index.size(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += elementText(m_bytes.constData() + m_index[i]);
    }
    return text + u']';
}
