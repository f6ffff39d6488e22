// The debug text of ArgList. Every element it meets is well formed: the list was built by append
// or accepted by fromByteArray. Written into one growing text, since it may be logged per message.
#include "ArgList.h"

#include <QtEndian>

namespace
{
constexpr qint64 kElementHeaderSize = 5;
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

enum class TextForm { None, Switch, Number, Items, Text, TextList, List, Ints };

void appendUnknown(QString& text, const QString& name)
{
    text += name;
    text += QLatin1String(":?");
}

// The debug text of one element `p` of the type `name`, in the form its row of the table gives.
template <TextForm Form, typename Item, int Items>
void appendAs(QString& text, const QString& name, const char* p)
{
    const char* payload = p + 1;
    // Only variable-size elements have a count; read it only for them.
    const auto count = [payload] { return at<qint32>(payload); };
    const char* items = p + kElementHeaderSize;
    if constexpr (Form == TextForm::Switch) {
        text += name;
        text += p[1] ? QLatin1String(":true") : QLatin1String(":false");
    } else if constexpr (Form == TextForm::Number) {
        appendScalar(text, name, at<Item>(payload));
    } else if constexpr (Form == TextForm::Items) {
        appendItems<Item>(text, name, items, count());
    } else if constexpr (Form == TextForm::Ints) {
        appendInts(text, name, payload, Items);
    } else if constexpr (Form == TextForm::Text) {
        text += name;
        text += u'[';
        text += QString::fromUtf8(items, count());
        text += u']';
    } else if constexpr (Form == TextForm::TextList) {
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
    } else if constexpr (Form == TextForm::List) {
        ArgList nested;
        // Fails only beyond the nesting bound, for a list nested that deep by append.
        if (ArgList::fromByteArray(QByteArray::fromRawData(items, count()), &nested))
            text += nested.toString();
        else
            appendUnknown(text, name);
    } else {
        appendUnknown(text, name);
    }
}

using AppendElement = void (*)(QString& text, const QString& name, const char* p);

constexpr AppendElement kAppendByType[] = {
#define QTAUX_ARG_TEXT(name, number, layout, Item, items, text) &appendAs<TextForm::text, Item, items>,
    QTAUX_ARG_TYPES(QTAUX_ARG_TEXT)
#undef QTAUX_ARG_TEXT
};
static_assert(std::size(kAppendByType) == ArgType::kCount);

void appendElement(QString& text, const char* p)
{
    // fromInt keeps the index in the table; a well-formed list holds accepted tags only anyway.
    const ArgType type = ArgType::fromInt(qint8(p[0]));
    kAppendByType[type.value()](text, type.name(), p);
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
