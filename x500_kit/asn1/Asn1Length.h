#pragma once

// The definite-length octets of one BER element: the short form and the 0x81, 0x82 and 0x84 long
// forms; no other form is written or read. It reads outside bytes: a failed read gives a null length.
// A plain value; any thread.

#include <QByteArray>

class Asn1Length
{
public:
    // The null length: octet count -1, value 0.
    Asn1Length() = default;
    // Octet count 0 for sizes up to 127, 1 up to 255, 2 up to 65535, else 4.
    explicit Asn1Length(quint32 contentSize);

    bool isNull() const { return m_isNull; }
    // Length octets after the first one: 0 for the short form, else 1, 2 or 4.
    int octetCount() const { return m_octetCount; }
    quint32 value() const { return m_value; }
    // One plus the octet count; 0 for a null length.
    int encodedSize() const { return m_isNull ? 0 : 1 + m_octetCount; }

    // Empty for a null length.
    QByteArray toByteArray() const;

    // Reads the length at the start of `bytes`; an unsupported form (the indefinite one among
    // them) is logged, too few octets are not.
    static Asn1Length fromByteArray(const QByteArray& bytes);
    static Asn1Length read(const char* data, qint64 available)
    {
        // The short form, which nearly every element of an LDAP message has, stays inline.
        if (available >= 1 && !(quint8(data[0]) & 0x80))
            return Asn1Length(true, quint8(data[0]));
        return readLongForm(data, available);
    }
    // Reads the same way and removes the length's octets on success only.
    static Asn1Length takeFromByteArray(QByteArray& bytes);

private:
    Asn1Length(bool, quint32 shortValue) : m_isNull(false), m_octetCount(0), m_value(shortValue) {}
    static Asn1Length readLongForm(const char* data, qint64 available);

    bool m_isNull = true;
    int m_octetCount = -1;
    quint32 m_value = 0;
};
