#pragma once

// A flat list of complete BER elements: their octets back to back plus each element's offset.
// Appends write LDAP's subset of BER; reads take an element index and fill their output only on
// success. It reads outside bytes: every read checks identifier, length and bounds, and nothing
// throws. A plain value; any thread.

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

class Asn1Identifier;

class Asn1ArgList
{
public:
    void appendBoolean(bool value);
    // Two's complement from the most significant non-zero octet; 0 is four 0x00 octets and a
    // negative value all four octets (the form directory servers have always been sent).
    void appendInteger(qint32 value);
    void appendEnumerated(qint32 value);
    void appendNull();
    void appendOctetString(const QByteArray& octets);
    void appendOctetString(const QString& text);
    void appendSequence(const Asn1ArgList& list);
    void appendSet(const Asn1ArgList& list);
    // Constructed context-specific element holding the list's bytes.
    void appendContextSpecific(int tagNumber, const Asn1ArgList& list);
    // Primitive context-specific element holding the text's UTF-8 octets.
    void appendContextSpecific(int tagNumber, const QString& text);

    // Splits `bytes` into top-level elements; false, with `*out` untouched, unless they are whole.
    static bool fromByteArray(const QByteArray& bytes, Asn1ArgList* out);
    const QByteArray& toByteArray() const { return m_bytes; }
    qint64 count() const { return m_offsets.size(); }

    // INTEGER and ENUMERATED of 1 to 4 content octets, sign-extended.
    bool readInteger(qint64 index, qint32* out) const;
    bool readEnumerated(qint64 index, qint32* out) const;
    bool readOctetString(qint64 index, QByteArray* out) const;
    bool readOctetString(qint64 index, QString* out) const;
    // The nested list refers to this list's bytes: keep this list alive and unchanged while the
    // nested one is read. Values read out of either are independent copies.
    bool readSequence(qint64 index, Asn1ArgList* out) const;
    bool readSet(qint64 index, Asn1ArgList* out) const;
    // Any element: whole, or its content only.
    bool readElement(qint64 index, bool wholeElement, QByteArray* out) const;
    // Any element's identifier and its content split into elements, referring to this list's bytes
    // like readSequence; for implicitly tagged constructed elements.
    bool readTagged(qint64 index, Asn1Identifier* identifier, Asn1ArgList* out) const;

private:
    void appendElement(const Asn1Identifier& identifier, const QByteArray& content);
    void appendNumber(const Asn1Identifier& identifier, qint32 value);
    // The content of the element at `index` when its identifier is `expected`.
    bool content(qint64 index, const Asn1Identifier& expected, QByteArray* out) const;
    bool nestedList(qint64 index, const Asn1Identifier& expected, Asn1ArgList* out) const;
    bool locateContent(qint64 index, const Asn1Identifier& expected, qint64* start, qint64* size) const;
    bool readNumber(qint64 index, const Asn1Identifier& expected, qint32* out) const;

    // Inline room for the few elements of a typical LDAP body, so nested reads rarely allocate.
    QVarLengthArray<qint64, 8> m_offsets;
    QByteArray m_bytes;
};
