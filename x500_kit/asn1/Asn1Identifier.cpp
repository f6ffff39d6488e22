/*
 * Converts the class, constructed bit and tag number of a BER identifier to its one or two octets
 * and back. The decoding sits in `read`, which works on a view; fromByteArray adds the removal of
 * the octets it used. The constants at the end are the identifiers that typed appends write and
 * typed reads compare with.
 */
#include <asn1/Asn1Identifier.h>

Asn1Identifier::Asn1Identifier(int tagClass, int constructed, int tagNumber)
    : m_isNull(false), m_tagClass(tagClass), m_constructed(constructed), m_tagNumber(tagNumber)
{
}

QByteArray Asn1Identifier::toByteArray() const
{
    if (m_tagNumber < 0 || m_tagNumber > 127)
        return {};
    // The class fills the top two bits and the constructed flag the next one: class 2, constructed
    // 1 gives 0xA0.
    const char leading = char(((m_tagClass & 0x03) << 6) | ((m_constructed & 0x01) << 5));
    if (m_tagNumber <= 30)
        return QByteArray(1, char(leading | m_tagNumber));
    QByteArray octets(2, Qt::Uninitialized);
    // Five low bits all set say that the number follows in its own octet: primitive context tag 31
    // is 9F 1F.
    octets[0] = char(leading | 0x1F);
    octets[1] = char(m_tagNumber);
    return octets;
}

Asn1Identifier Asn1Identifier::read(const char* data, qint64 available, int* size)
{
    // On failure `*size` is left as it was.
    if (available < 1)
        return {};
    const auto first = quint8(data[0]);
    const int tagClass = first >> 6;
    const int constructed = (first >> 5) & 0x01;
    const int low = first & 0x1F;
    if (low != 0x1F) {
        *size = 1;
        return Asn1Identifier(tagClass, constructed, low);
    }
    // A tag number that needs more than one subsequent octet is refused.
    if (available < 2 || (quint8(data[1]) & 0x80))
        return {};
    *size = 2;
    return Asn1Identifier(tagClass, constructed, quint8(data[1]));
}

Asn1Identifier Asn1Identifier::fromByteArray(QByteArray& bytes)
{
    int size = 0;
    const Asn1Identifier identifier = read(bytes.constData(), bytes.size(), &size);
    if (!identifier.isNull())
        bytes.remove(0, size);
    return identifier;
}

namespace asn1_identifiers
{
const Asn1Identifier boolean(Asn1Identifier::Universal, 0, 1);
const Asn1Identifier integer(Asn1Identifier::Universal, 0, 2);
const Asn1Identifier octetString(Asn1Identifier::Universal, 0, 4);
const Asn1Identifier null(Asn1Identifier::Universal, 0, 5);
const Asn1Identifier enumerated(Asn1Identifier::Universal, 0, 10);
const Asn1Identifier sequence(Asn1Identifier::Universal, 1, 16);
const Asn1Identifier set(Asn1Identifier::Universal, 1, 17);
}
