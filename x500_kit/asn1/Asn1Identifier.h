#pragma once

// The identifier octets of one BER element (X.690 8.1.2), for tag numbers 0 to 127 only.
// It reads outside bytes: a read that fails gives a null identifier and consumes nothing.
// A plain value; any thread.

#include <QByteArray>

class Asn1Identifier
{
public:
    enum TagClass { Universal = 0, Application = 1, ContextSpecific = 2, Private = 3 };

    // The null identifier: class -1, constructed -1, tag number 0.
    Asn1Identifier() = default;
    Asn1Identifier(int tagClass, int constructed, int tagNumber);

    bool isNull() const { return m_isNull; }
    int tagClass() const { return m_tagClass; }
    int constructed() const { return m_constructed; }
    int tagNumber() const { return m_tagNumber; }

    // One octet for tag numbers 0 to 30, two for 31 to 127, none above.
    QByteArray toByteArray() const;

    // Reads the identifier at the start of `bytes` and removes its octets on success only.
    static Asn1Identifier fromByteArray(QByteArray& bytes);
    // The same on a view, without removing anything; `*size` gets the octet count on success.
    static Asn1Identifier read(const char* data, qint64 available, int* size);

    // The null flag takes no part, so a null identifier never equals a real one.
    friend bool operator==(const Asn1Identifier& a, const Asn1Identifier& b)
    {
        return a.m_tagClass == b.m_tagClass && a.m_constructed == b.m_constructed && a.m_tagNumber == b.m_tagNumber;
    }

private:
    bool m_isNull = true;
    int m_tagClass = -1;
    int m_constructed = -1;
    int m_tagNumber = 0;
};

// The universal identifiers every typed append and read uses.
namespace asn1_identifiers
{
extern const Asn1Identifier boolean;
extern const Asn1Identifier integer;
extern const Asn1Identifier octetString;
extern const Asn1Identifier null;
extern const Asn1Identifier enumerated;
extern const Asn1Identifier sequence;
extern const Asn1Identifier set;
// The SEQUENCE identifier in its encoded form, the first octet of every LDAP message.
inline constexpr char sequenceOctet = 0x30;
}
