/*
 * Encodes and decodes the definite length that stands between an element's identifier and its
 * content. The inline `read` handles lengths up to 127 and hands the rest to readLongForm.
 */
#include <asn1/Asn1Length.h>

#include <QDebug>

Asn1Length::Asn1Length(quint32 contentSize)
    : m_isNull(false),
      m_octetCount(contentSize <= 127 ? 0 : contentSize <= 0xFF ? 1 : contentSize <= 0xFFFF ? 2 : 4),
      m_value(contentSize)
{
}

QByteArray Asn1Length::toByteArray() const
{
    if (m_isNull)
        return {};
    if (m_octetCount == 0)
        return QByteArray(1, char(m_value));
    QByteArray octets(1 + m_octetCount, Qt::Uninitialized);
    // The top bit marks the long form and the low bits count the octets that follow: 300 is 82 01
    // 2C.
    octets[0] = char(0x80 | m_octetCount);
    for (int i = 0; i < m_octetCount; ++i)
        octets[1 + i] = char(m_value >> (8 * (m_octetCount - 1 - i)));
    return octets;
}

// Also reached with empty input, not only when the first octet's top bit is set.
Asn1Length Asn1Length::readLongForm(const char* data, qint64 available)
{
    if (available < 1)
        return {};
    const auto first = quint8(data[0]);
    Asn1Length length;
    const int n = first & 0x7F;
    // Tested before the form, so 84 00 01 fails without a log line.
    if (available < n + 1)
        return {};
    // 0 here is the octet 80, the indefinite form.
    if (n != 1 && n != 2 && n != 4) {
        qCritical() << "Unsupported Length octets number: " << n;
        return {};
    }
    quint32 value = 0;
    for (int i = 1; i <= n; ++i)
        value = (value << 8) | quint8(data[i]);
    length.m_isNull = false;
    length.m_octetCount = n;
    length.m_value = value;
    return length;
}

Asn1Length Asn1Length::fromByteArray(const QByteArray& bytes)
{
    return read(bytes.constData(), bytes.size());
}

Asn1Length Asn1Length::takeFromByteArray(QByteArray& bytes)
{
    const Asn1Length length = fromByteArray(bytes);
    if (!length.isNull())
        bytes.remove(0, length.encodedSize());
    return length;
}
