#pragma once

// Appends fixed-width little-endian integers and byte strings to a buffer (the message envelope and
// several stored byte forms are built with them), and decodes hexadecimal text strictly.
// Stateless: callable from any thread.

#include <QByteArray>

class ByteArrayUtil
{
public:
    ByteArrayUtil() = delete;

    // Each appends to buffer in place.
    static void appendByteArray(QByteArray& buffer, const QByteArray& bytes);
    static void appendInt8(QByteArray& buffer, qint8 value);
    static void appendInt16(QByteArray& buffer, qint16 value);
    static void appendInt64(QByteArray& buffer, qint64 value);

    // Parses outside text (session ids from cookies and stored snapshots). Accepts only an even
    // number of hex digits, either case, nothing else; on success *out holds the bytes, an empty
    // input giving empty bytes. On failure *out is untouched and one critical line is logged that
    // carries the input's length but never its text, since the input may be a secret.
    static bool fromHex(const QByteArray& hexEncoded, QByteArray* out);
};
