// Parses outside bytes (fromByteArray): every length is checked against the end before it is used.
#include "ArgList.h"

#include <QDebug>
#include <QVarLengthArray>
#include <QtEndian>

#include <array>
#include <limits>

namespace
{
// Tag byte plus the 32-bit count or length that leads every variable-size element.
constexpr qint64 kHeaderSize = 5;

// How the parser finds the end of an element of each type.
struct Layout
{
    enum Shape : quint8 { Rejected, Fixed, Counted, Nested, Texts };
    Shape shape;
    quint8 size; // Fixed: the whole element; Counted: one item; Nested: one byte
};

template <Layout::Shape Shape, typename Item, int Items>
constexpr Layout layoutOf()
{
    if constexpr (Shape == Layout::Fixed)
        return {Shape, quint8(1 + Items * sizeof(Item))};
    else if constexpr (Shape == Layout::Counted)
        return {Shape, quint8(sizeof(Item))};
    else if constexpr (Shape == Layout::Nested)
        return {Shape, 1};
    else
        return {Shape, 0};
}

constexpr Layout kLayouts[] = {
#define QTAUX_ARG_LAYOUT(name, number, layout, Item, items, text) layoutOf<Layout::layout, Item, items>(),
    QTAUX_ARG_TYPES(QTAUX_ARG_LAYOUT)
#undef QTAUX_ARG_LAYOUT
};
static_assert(std::size(kLayouts) == ArgType::kCount);

// Indexed by the raw tag byte, so the walk needs no range check: what ArgType::fromInt turns into
// Invalid (0 and 36 to 255) is Rejected here.
constexpr std::array<Layout, 256> kLayoutByTagByte = [] {
    std::array<Layout, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = kLayouts[ArgType::fromInt(qint8(byte)).value()];
    return table;
}();

qint32 int32At(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}

// Walks `size` bytes as a list of elements, appending each start to `index` when one is given.
// Negative lengths are refused rather than followed, so every turn moves strictly forward and the
// walk ends; the depth bound keeps the recursion into nested lists off the end of the stack.
// An element that overruns the end leaves the position past it, which the loop's end turns into
// a failure; only what must be read before that (headers, nested lists) is checked on the way.
template <typename Index>
bool walk(const char* data, qint64 size, int depth, Index* index)
{
    qint64 pos = 0;
    while (pos < size) {
        if constexpr (!std::is_same_v<Index, std::nullptr_t>)
            index->append(pos);
        const Layout layout = kLayoutByTagByte[quint8(data[pos])];
        if (layout.shape == Layout::Fixed) {
            pos += layout.size;
            continue;
        }
        if (layout.shape == Layout::Rejected || pos + kHeaderSize > size)
            return false;
        const qint32 n = int32At(data + pos + 1);
        const qint64 start = pos + kHeaderSize;
        if (layout.shape == Layout::Texts) {
            pos = start;
            for (qint32 i = 0; i < n; ++i) {
                if (pos + 4 > size)
                    return false;
                const qint32 m = int32At(data + pos);
                if (m < 0)
                    return false;
                pos += 4 + qint64(m);
            }
            continue;
        }
        if (n < 0)
            return false;
        pos = start + qint64(n) * layout.size;
        if (layout.shape == Layout::Nested
            && (pos > size || depth >= ArgList::kMaxNestingDepth
                || !walk<std::nullptr_t>(data + start, n, depth + 1, nullptr)))
            return false;
    }
    return pos == size;
}

// Lengths and counts are 32-bit on the wire. A larger container cannot be written; it goes as an
// empty one so that the list stays well formed.
bool fitsLengthField(qint64 size)
{
    if (size <= std::numeric_limits<qint32>::max())
        return true;
    qCritical() << "Too large for an ArgList element:" << size;
    return false;
}

// A slice that shares the list's storage instead of copying it.
QByteArray sharedSlice(const QByteArray& bytes, qint64 pos, qint64 size)
{
    if (size == 0)
        return QByteArray("", 0);
    if (pos == 0 && size == bytes.size())
        return bytes;
    QByteArray whole = bytes;
    QByteArray::DataPointer slice = whole.data_ptr();
    slice.ptr += pos;
    slice.size = size;
    return QByteArray(std::move(slice));
}
}

// ---- append

namespace
{
char* beginElement(QList<qint64>& index, QByteArray& bytes, ArgType tag, qint64 payloadSize)
{
    const qint64 offset = bytes.size();
    index.append(offset);
    bytes.resize(offset + 1 + payloadSize);
    char* element = bytes.data() + offset;
    element[0] = char(tag.value());
    return element + 1;
}
}

template <typename T>
void ArgList::appendNumber(ArgType tag, T value)
{
    qToLittleEndian<T>(value, beginElement(m_index, m_bytes, tag, sizeof(T)));
}

template <typename T>
void ArgList::appendNumbers(ArgType tag, const QList<T>& items)
{
    const qint64 n = fitsLengthField(items.size()) ? items.size() : 0;
    char* payload = beginElement(m_index, m_bytes, tag, 4 + n * qint64(sizeof(T)));
    qToLittleEndian<qint32>(qint32(n), payload);
    if (n > 0)
        qToLittleEndian<T>(items.constData(), n, payload + 4);
}

void ArgList::appendBlob(ArgType tag, const char* data, qint64 size)
{
    if (!fitsLengthField(size))
        size = 0;
    char* payload = beginElement(m_index, m_bytes, tag, 4 + size);
    qToLittleEndian<qint32>(qint32(size), payload);
    if (size > 0)
        memcpy(payload + 4, data, size);
}

void ArgList::append(bool value) { appendNumber<quint8>(ArgType::Bool, value ? 1 : 0); }
void ArgList::append(qint8 value) { appendNumber(ArgType::Int8, value); }
void ArgList::append(qint16 value) { appendNumber(ArgType::Int16, value); }
void ArgList::append(quint16 value) { appendNumber(ArgType::UInt16, value); }
void ArgList::append(qint32 value) { appendNumber(ArgType::Int32, value); }
void ArgList::append(quint32 value) { appendNumber(ArgType::UInt32, value); }
void ArgList::append(qint64 value) { appendNumber(ArgType::Int64, value); }
void ArgList::append(double value) { appendNumber(ArgType::Double, value); }
void ArgList::append(const QList<qint16>& value) { appendNumbers(ArgType::Int16List, value); }
void ArgList::append(const QList<qint64>& value) { appendNumbers(ArgType::Int64List, value); }

void ArgList::append(const ArgList& value)
{
    // A shared handle, so that appending a list to itself reads the bytes from before the append.
    const QByteArray bytes = value.m_bytes;
    appendBlob(ArgType::ArgList, bytes.constData(), bytes.size());
}

void ArgList::append(const QByteArray& value)
{
    const QByteArray bytes = value;
    appendBlob(ArgType::ByteArray, bytes.constData(), bytes.size());
}

void ArgList::append(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    appendBlob(ArgType::String, utf8.constData(), utf8.size());
}

void ArgList::append(const QStringList& value)
{
    QVarLengthArray<QByteArray, 16> texts;
    qint64 payloadSize = 4;
    bool fits = fitsLengthField(value.size());
    for (qsizetype i = 0; fits && i < value.size(); ++i) {
        texts.append(value[i].toUtf8());
        fits = fitsLengthField(texts.last().size());
        payloadSize += 4 + texts.last().size();
    }
    if (!fits) {
        texts.clear();
        payloadSize = 4;
    }
    char* p = beginElement(m_index, m_bytes, ArgType::StringList, payloadSize);
    qToLittleEndian<qint32>(qint32(texts.size()), p);
    p += 4;
    for (const QByteArray& text : texts) {
        qToLittleEndian<qint32>(qint32(text.size()), p);
        memcpy(p + 4, text.constData(), text.size());
        p += 4 + text.size();
    }
}

void ArgList::append(const QSize& value)
{
    char* payload = beginElement(m_index, m_bytes, ArgType::Size, 8);
    qToLittleEndian<qint32>(value.width(), payload);
    qToLittleEndian<qint32>(value.height(), payload + 4);
}

// ---- read

const char* ArgList::element(qint64 index, ArgType tag) const
{
    if (index < 0 || index >= m_index.size())
        return nullptr;
    const char* element = m_bytes.constData() + m_index[index];
    return qint8(element[0]) == tag.value() ? element : nullptr;
}

qint64 ArgList::elementEnd(qint64 index) const
{
    return index + 1 < m_index.size() ? m_index[index + 1] : m_bytes.size();
}

template <typename T>
bool ArgList::readNumber(qint64 index, ArgType tag, T* out) const
{
    const char* p = element(index, tag);
    if (!p)
        return false;
    *out = qFromLittleEndian<T>(p + 1);
    return true;
}

template <typename T>
bool ArgList::readNumbers(qint64 index, ArgType tag, QList<T>* out) const
{
    const char* p = element(index, tag);
    if (!p)
        return false;
    const qint32 n = int32At(p + 1);
    out->resize(n);
    if (n > 0)
        qFromLittleEndian<T>(p + kHeaderSize, n, out->data());
    return true;
}

bool ArgList::read(qint64 index, bool* out) const
{
    quint8 byte = 0;
    if (!readNumber(index, ArgType::Bool, &byte))
        return false;
    *out = byte != 0;
    return true;
}

bool ArgList::read(qint64 index, qint8* out) const { return readNumber(index, ArgType::Int8, out); }
bool ArgList::read(qint64 index, qint16* out) const { return readNumber(index, ArgType::Int16, out); }
bool ArgList::read(qint64 index, quint16* out) const { return readNumber(index, ArgType::UInt16, out); }
bool ArgList::read(qint64 index, qint32* out) const { return readNumber(index, ArgType::Int32, out); }
bool ArgList::read(qint64 index, quint32* out) const { return readNumber(index, ArgType::UInt32, out); }
bool ArgList::read(qint64 index, qint64* out) const { return readNumber(index, ArgType::Int64, out); }
bool ArgList::read(qint64 index, double* out) const { return readNumber(index, ArgType::Double, out); }
bool ArgList::read(qint64 index, QList<qint16>* out) const { return readNumbers(index, ArgType::Int16List, out); }
bool ArgList::read(qint64 index, QList<qint32>* out) const { return readNumbers(index, ArgType::Int32List, out); }
bool ArgList::read(qint64 index, QList<quint32>* out) const { return readNumbers(index, ArgType::UInt32List, out); }
bool ArgList::read(qint64 index, QList<qint64>* out) const { return readNumbers(index, ArgType::Int64List, out); }
bool ArgList::read(qint64 index, QList<quint64>* out) const { return readNumbers(index, ArgType::UInt64List, out); }
bool ArgList::read(qint64 index, QList<float>* out) const { return readNumbers(index, ArgType::FloatList, out); }
bool ArgList::read(qint64 index, QList<double>* out) const { return readNumbers(index, ArgType::DoubleList, out); }

bool ArgList::read(qint64 index, ArgList* out) const
{
    const char* p = element(index, ArgType::ArgList);
    if (!p)
        return false;
    const qint64 start = p - m_bytes.constData() + kHeaderSize;
    return fromByteArray(sharedSlice(m_bytes, start, int32At(p + 1)), out);
}

bool ArgList::read(qint64 index, QByteArray* out) const
{
    const char* p = element(index, ArgType::ByteArray);
    if (!p)
        return false;
    *out = sharedSlice(m_bytes, p - m_bytes.constData() + kHeaderSize, int32At(p + 1));
    return true;
}

bool ArgList::read(qint64 index, QString* out) const
{
    const char* p = element(index, ArgType::String);
    if (!p)
        return false;
    *out = QString::fromUtf8(p + kHeaderSize, int32At(p + 1));
    return true;
}

bool ArgList::read(qint64 index, QStringList* out) const
{
    const char* p = element(index, ArgType::StringList);
    if (!p)
        return false;
    const qint32 n = int32At(p + 1);
    out->clear();
    if (n > 0)
        out->reserve(n);
    p += kHeaderSize;
    for (qint32 i = 0; i < n; ++i) {
        const qint32 m = int32At(p);
        out->append(QString::fromUtf8(p + 4, m));
        p += 4 + m;
    }
    return true;
}

bool ArgList::read(qint64 index, QSize* out) const
{
    const char* p = element(index, ArgType::Size);
    if (!p)
        return false;
    *out = QSize(int32At(p + 1), int32At(p + 5));
    return true;
}

// ---- parse, remove

bool ArgList::fromByteArray(const QByteArray& bytes, ArgList* out)
{
    // Offsets gather on the stack and go into the index in one exact block: a message-sized list
    // then costs no reallocation, and a target list that owns its index reuses its storage.
    QVarLengthArray<qint64, 64> offsets;
    if (!walk(bytes.constData(), bytes.size(), 0, &offsets))
        return false;
    if (out->m_index.isDetached()) {
        out->m_index.resize(offsets.size());
        if (!offsets.isEmpty())
            memcpy(out->m_index.data(), offsets.constData(), offsets.size() * sizeof(qint64));
    } else {
        out->m_index = QList<qint64>(offsets.cbegin(), offsets.cend());
    }
    out->m_bytes = bytes;
    return true;
}

bool ArgList::removeAt(qint64 index)
{
    if (index < 0 || index >= m_index.size())
        return false;
    const qint64 start = m_index[index];
    const qint64 length = elementEnd(index) - start;
    m_index.removeAt(index);
    for (qint64 i = index; i < m_index.size(); ++i)
        m_index[i] -= length;
    m_bytes.remove(start, length);
    return true;
}

bool ArgList::removeLast()
{
    return removeAt(count() - 1);
}
