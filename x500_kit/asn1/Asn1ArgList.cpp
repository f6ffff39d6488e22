/*
 * Builds and splits runs of BER elements held as one byte string plus the start offset of each
 * element. Every append ends in appendElement, which alone adds an offset together with its
 * octets. Parsing walks the string header by header through readHeader, and the reads for one
 * expected type first pass locateContent, which checks index and identifier before anything is
 * decoded. Nested reads parse a view into the parent's octets, so the parent must outlive them
 * unchanged.
 */
#include <asn1/Asn1ArgList.h>

#include <asn1/Asn1Identifier.h>
#include <asn1/Asn1Length.h>

namespace
{
// Identifier and length of the element at `position`, bounded by `end`: false unless both read
// and the content fits. `*contentStart` and `*contentSize` describe the content.
bool readHeader(const QByteArray& bytes, qint64 position, qint64 end, Asn1Identifier* identifier,
                qint64* contentStart, qint64* contentSize)
{
    int identifierSize = 0;
    *identifier = Asn1Identifier::read(bytes.constData() + position, end - position, &identifierSize);
    if (identifier->isNull())
        return false;
    // When the identifier ends right at `end`, no octets are left here and the length read gives
    // null.
    const qint64 lengthAt = position + identifierSize;
    const Asn1Length length = Asn1Length::read(bytes.constData() + lengthAt, end - lengthAt);
    if (length.isNull())
        return false;
    *contentStart = lengthAt + length.encodedSize();
    *contentSize = qint64(length.value());
    // Content may end exactly at `end`. For 04 03 61 62 the length says 3 with 2 octets left, so
    // the result is false. Both outputs are already set by then, so use them only after true.
    return *contentSize <= end - *contentStart;
}
}

void Asn1ArgList::appendElement(const Asn1Identifier& identifier, const QByteArray& content)
{
    // Taken before the octets are added, because the old size is where this element starts.
    m_offsets.append(m_bytes.size());
    m_bytes += identifier.toByteArray();
    m_bytes += Asn1Length(quint32(content.size())).toByteArray();
    m_bytes += content;
}

void Asn1ArgList::appendNumber(const Asn1Identifier& identifier, qint32 value)
{
    // Unsigned, so that the shifts below bring in zero bits and not copies of the sign.
    const auto bits = quint32(value);
    QByteArray content;
    if (value <= 0) {
        // Zero and negative values keep all four octets.
        content.resize(4);
        // Most significant octet first: -1 becomes FF FF FF FF.
        for (int i = 0; i < 4; ++i)
            content[i] = char(bits >> (24 - 8 * i));
    } else {
        // Skips leading zero octets: for 256 (0x00000100) `first` stops at 1 and the content is 01
        // 00.
        int first = 3;
        while (first > 0 && ((bits >> (8 * first)) & 0xFF) == 0)
            --first;
        // A leading octet with its top bit set would read back as negative, so a zero octet goes
        // in front: 128 is written 00 80, since 80 alone is -128. The top octet of a positive
        // qint32 is at most 0x7F, so the content never grows to five octets.
        if ((bits >> (8 * first)) & 0x80)
            content.append('\0');
        for (int i = first; i >= 0; --i)
            content.append(char(bits >> (8 * i)));
    }
    appendElement(identifier, content);
}

void Asn1ArgList::appendBoolean(bool value)
{
    appendElement(asn1_identifiers::boolean, QByteArray(1, value ? char(0xFF) : char(0x00)));
}

void Asn1ArgList::appendInteger(qint32 value)
{
    appendNumber(asn1_identifiers::integer, value);
}

void Asn1ArgList::appendEnumerated(qint32 value)
{
    appendNumber(asn1_identifiers::enumerated, value);
}

void Asn1ArgList::appendNull()
{
    appendElement(asn1_identifiers::null, {});
}

void Asn1ArgList::appendOctetString(const QByteArray& octets)
{
    appendElement(asn1_identifiers::octetString, octets);
}

void Asn1ArgList::appendOctetString(const QString& text)
{
    // The length counts UTF-8 octets, not characters.
    appendElement(asn1_identifiers::octetString, text.toUtf8());
}

void Asn1ArgList::appendSequence(const Asn1ArgList& list)
{
    // The list's bytes are already complete elements and serve as the content unchanged; an empty
    // list gives 30 00.
    appendElement(asn1_identifiers::sequence, list.m_bytes);
}

void Asn1ArgList::appendSet(const Asn1ArgList& list)
{
    appendElement(asn1_identifiers::set, list.m_bytes);
}

void Asn1ArgList::appendContextSpecific(int tagNumber, const Asn1ArgList& list)
{
    // `tagNumber` must be 0 to 127, because the identifier encodes to no octets outside that
    // range.
    appendElement(Asn1Identifier(Asn1Identifier::ContextSpecific, 1, tagNumber), list.m_bytes);
}

void Asn1ArgList::appendContextSpecific(int tagNumber, const QString& text)
{
    appendElement(Asn1Identifier(Asn1Identifier::ContextSpecific, 0, tagNumber), text.toUtf8());
}

bool Asn1ArgList::fromByteArray(const QByteArray& bytes, Asn1ArgList* out)
{
    // Gathered aside and moved into `*out` after the last element, since a later element can still
    // turn out to be cut off.
    QVarLengthArray<qint64, 8> offsets;
    const qint64 end = bytes.size();
    qint64 position = 0;
    // readHeader refuses content beyond `end`, so `position` can only land on it, never pass it. A
    // header takes at least two octets, so empty content still moves the loop on. Empty input
    // gives an empty list and true.
    while (position < end) {
        Asn1Identifier identifier;
        qint64 contentStart = 0;
        qint64 contentSize = 0;
        if (!readHeader(bytes, position, end, &identifier, &contentStart, &contentSize))
            return false;
        offsets.append(position);
        position = contentStart + contentSize;
    }
    out->m_offsets = std::move(offsets);
    // QByteArray shares its data on assignment, so bytes made with fromRawData stay a view here.
    out->m_bytes = bytes;
    return true;
}

bool Asn1ArgList::readElement(qint64 index, bool wholeElement, QByteArray* out) const
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    const qint64 start = m_offsets[index];
    // Elements lie back to back, so the next offset ends this one, and the last runs to the end of
    // the bytes.
    const qint64 end = index + 1 < m_offsets.size() ? m_offsets[index + 1] : m_bytes.size();
    if (wholeElement) {
        *out = m_bytes.mid(start, end - start);
        return true;
    }
    // The header is read again only to find where the content starts; its end is already known.
    Asn1Identifier identifier;
    qint64 contentStart = 0;
    qint64 contentSize = 0;
    if (!readHeader(m_bytes, start, end, &identifier, &contentStart, &contentSize))
        return false;
    *out = m_bytes.mid(contentStart, end - contentStart);
    return true;
}

bool Asn1ArgList::content(qint64 index, const Asn1Identifier& expected, QByteArray* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    if (!locateContent(index, expected, &start, &size))
        return false;
    *out = m_bytes.mid(start, size);
    return true;
}

bool Asn1ArgList::nestedList(qint64 index, const Asn1Identifier& expected, Asn1ArgList* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    // Refers to this list's bytes, which the caller keeps alive: decoding a search answer would
    // otherwise copy every entry's octets once per nesting level.
    return locateContent(index, expected, &start, &size)
           && fromByteArray(QByteArray::fromRawData(m_bytes.constData() + start, size), out);
}

bool Asn1ArgList::locateContent(qint64 index, const Asn1Identifier& expected, qint64* start, qint64* size) const
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    Asn1Identifier identifier;
    qint64 contentStart = 0;
    qint64 contentSize = 0;
    // Bounding by the whole string is enough, because the element's own length gives its end.
    if (!readHeader(m_bytes, m_offsets[index], m_bytes.size(), &identifier, &contentStart, &contentSize))
        return false;
    // Class, constructed bit and tag number must all match: an octet string in constructed form
    // (24) does not pass for the primitive one (04).
    if (identifier != expected)
        return false;
    *start = contentStart;
    *size = contentSize;
    return true;
}

bool Asn1ArgList::readNumber(qint64 index, const Asn1Identifier& expected, qint32* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    // Empty content has no sign bit to look at, and more than four octets do not fit a qint32.
    if (!locateContent(index, expected, &start, &size) || size < 1 || size > 4)
        return false;
    const char* octets = m_bytes.constData() + start;
    // Two's complement: the first octet's top bit is the sign.
    quint32 value = quint8(octets[0]) & 0x80 ? 0xFFFFFFFFu : 0u;
    // Each octet pushes the sign fill further up: 80 gives 0xFFFFFF80, which is -128, while 00 80
    // gives 128. Four octets push the fill out entirely.
    for (qint64 i = 0; i < size; ++i)
        value = (value << 8) | quint8(octets[i]);
    *out = qint32(value);
    return true;
}

bool Asn1ArgList::readInteger(qint64 index, qint32* out) const
{
    return readNumber(index, asn1_identifiers::integer, out);
}

bool Asn1ArgList::readEnumerated(qint64 index, qint32* out) const
{
    return readNumber(index, asn1_identifiers::enumerated, out);
}

bool Asn1ArgList::readOctetString(qint64 index, QByteArray* out) const
{
    return content(index, asn1_identifiers::octetString, out);
}

bool Asn1ArgList::readOctetString(qint64 index, QString* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    if (!locateContent(index, asn1_identifiers::octetString, &start, &size))
        return false;
    *out = QString::fromUtf8(m_bytes.constData() + start, size);
    return true;
}

bool Asn1ArgList::readTagged(qint64 index, Asn1Identifier* identifier, Asn1ArgList* out) const
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    // Held aside until the content has been split too, so that a failure changes neither output. A
    // primitive element fails as well unless its content happens to divide into whole elements.
    Asn1Identifier found;
    qint64 contentStart = 0;
    qint64 contentSize = 0;
    if (!readHeader(m_bytes, m_offsets[index], m_bytes.size(), &found, &contentStart, &contentSize)
        || !fromByteArray(QByteArray::fromRawData(m_bytes.constData() + contentStart, contentSize), out))
        return false;
    *identifier = found;
    return true;
}

bool Asn1ArgList::readSequence(qint64 index, Asn1ArgList* out) const
{
    return nestedList(index, asn1_identifiers::sequence, out);
}

bool Asn1ArgList::readSet(qint64 index, Asn1ArgList* out) const
{
    return nestedList(index, asn1_identifiers::set, out);
}
