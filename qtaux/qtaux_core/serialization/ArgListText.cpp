// The debug text of ArgList. Every element it meets is well formed: the list was built by append
// or accepted by fromByteArray. Written into one growing text, since it may be logged per message.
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
void appendNumber(QString& text, T value)
{
    if constexpr (std::is_floating_point_v<T>)
        text += QString::number(double(value), 'g', 6);
    else
        text += QString::number(value);
}

// label(n)[a, b, c] with all items up to seven, else label(n)[a, b, c .. x, y, z].
template <typename T>
void appendItems(QString& text, const QString& label, const char* items, qint32 n)
{
    text += label;
    text += u'(';
    appendNumber(text, n);
    text += QLatin1String(")[");
    const auto appendRange = [&](qint32 from, qint32 to) {
        for (qint32 i = from; i < to; ++i) {
            if (i > from)
                text += QLatin1String(", ");
            appendNumber(text, at<T>(items + i * qint64(sizeof(T))));
        }
    };
    if (n <= kMaxItemsShown) {
        appendRange(0, n);
    } else {
        appendRange(0, kItemsAtEachEnd);
        text += QLatin1String(" .. ");
        appendRange(n - kItemsAtEachEnd, n);
    }
    text += u']';
}

template <typename T>
void appendScalar(QString& text, const QString& name, T value)
{
    text += name;
    text += u':';
    appendNumber(text, value);
}

// name[a, b] or name[a, b, cxd]
void appendInts(QString& text, const QString& name, const char* payload, int count)
{
    text += name;
    text += u'[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += i == 3 ? QLatin1String("x") : QLatin1String(", ");
        appendNumber(text, at<qint32>(payload + 4 * i));
    }
    text += u']';
}

void appendElement(QString& text, const char* p)
{
    const ArgType type = ArgType::fromInt(qint8(p[0]));
    const QString name = type.name();
    const char* payload = p + 1;
    // Only variable-size elements have a count; read it only for them.
    const auto count = [payload] { return at<qint32>(payload); };
    const char* items = p + kHeaderSize;
    switch (type.value()) {
    case ArgType::Bool:
        text += name;
        text += p[1] ? QLatin1String(":true") : QLatin1String(":false");
        return;
    case ArgType::Int8: return appendScalar(text, name, at<qint8>(payload));
    case ArgType::UInt8: return appendScalar(text, name, at<quint8>(payload));
    case ArgType::Int16: return appendScalar(text, name, at<qint16>(payload));
    case ArgType::UInt16: return appendScalar(text, name, at<quint16>(payload));
    case ArgType::Int32: return appendScalar(text, name, at<qint32>(payload));
    case ArgType::UInt32: return appendScalar(text, name, at<quint32>(payload));
    case ArgType::Int64: return appendScalar(text, name, at<qint64>(payload));
    case ArgType::UInt64: return appendScalar(text, name, at<quint64>(payload));
    case ArgType::Float: return appendScalar(text, name, at<float>(payload));
    case ArgType::Double: return appendScalar(text, name, at<double>(payload));
    case ArgType::Int8List: return appendItems<qint8>(text, name, items, count());
    case ArgType::UInt8List: return appendItems<quint8>(text, name, items, count());
    case ArgType::Int16List: return appendItems<qint16>(text, name, items, count());
    case ArgType::UInt16List: return appendItems<quint16>(text, name, items, count());
    case ArgType::Int32List: return appendItems<qint32>(text, name, items, count());
    case ArgType::UInt32List: return appendItems<quint32>(text, name, items, count());
    case ArgType::Int64List: return appendItems<qint64>(text, name, items, count());
    case ArgType::UInt64List: return appendItems<quint64>(text, name, items, count());
    case ArgType::FloatList: return appendItems<float>(text, name, items, count());
    case ArgType::DoubleList: return appendItems<double>(text, name, items, count());
    case ArgType::ByteArray: return appendItems<qint8>(text, name, items, count());
    case ArgType::ArgList: {
        ArgList nested;
        // Fails only beyond the nesting bound, for a list nested that deep by append.
        if (!ArgList::fromByteArray(QByteArray::fromRawData(items, count()), &nested))
            break;
        text += nested.toString();
        return;
    }
    case ArgType::String:
        text += name;
        text += u'[';
        text += QString::fromUtf8(items, count());
        text += u']';
        return;
    case ArgType::StringList: {
        text += name;
        text += u'[';
        const char* q = items;
        const qint32 n = count();
        for (qint32 i = 0; i < n; ++i) {
            const qint32 m = at<qint32>(q);
            if (i > 0)
                text += QLatin1String(", ");
            text += QString::fromUtf8(q + 4, m);
            q += 4 + m;
        }
        text += u']';
        return;
    }
    case ArgType::Point:
    case ArgType::Size: return appendInts(text, name, payload, 2);
    case ArgType::Rect: return appendInts(text, name, payload, 4);
    default: break;
    }
    text += name;
    text += QLatin1String(":?");
}
}

QString ArgList::toString() const
{
    QString text = QStringLiteral("ArgList[");
    for (qint64 i = 0; i < m_index.size(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        appendElement(text, m_bytes.constData() + m_index[i]);
    }
    text += u']';
    return text;
}
