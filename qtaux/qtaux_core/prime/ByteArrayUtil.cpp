/*
 * Builds byte strings by appending integers, lowest byte first whatever the machine's byte order,
 * and turns hex text back into bytes. The 16 and 64 bit appends share one template, and decoding
 * fills a local array that is handed over only when every digit was valid.
 */
#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QDebug>
#include <QtEndian>

namespace
{
template <typename Int>
void appendLittleEndian(QByteArray& buffer, Int value)
{
    // The type of value alone sets the width written, 2 bytes for qint16 and 8 for qint64. A
    // qint16 of 0x0102 is appended as 02 01.
    const Int littleEndian = qToLittleEndian(value);
    buffer.append(reinterpret_cast<const char*>(&littleEndian), sizeof littleEndian);
}

// -1 for anything but 0-9, a-f, A-F.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

void ByteArrayUtil::appendByteArray(QByteArray& buffer, const QByteArray& bytes)
{
    buffer.append(bytes);
}

void ByteArrayUtil::appendInt8(QByteArray& buffer, qint8 value)
{
    buffer.append(static_cast<char>(value));
}

void ByteArrayUtil::appendInt16(QByteArray& buffer, qint16 value)
{
    appendLittleEndian(buffer, value);
}

void ByteArrayUtil::appendInt64(QByteArray& buffer, qint64 value)
{
    appendLittleEndian(buffer, value);
}

bool ByteArrayUtil::fromHex(const QByteArray& hexEncoded, QByteArray* out)
{
    // An odd length leaves ok false and the array empty, so the loop never reads past the last
    // digit.
    bool ok = hexEncoded.size() % 2 == 0;
    QByteArray bytes(ok ? hexEncoded.size() / 2 : 0, Qt::Uninitialized);
    for (qsizetype i = 0; ok && i < bytes.size(); ++i) {
        const int high = hexDigitValue(hexEncoded.at(2 * i));
        const int low = hexDigitValue(hexEncoded.at(2 * i + 1));
        ok = high >= 0 && low >= 0;
        // The first digit is the high half: "7f" gives 7 << 4 | 15, which is 127.
        if (ok)
            bytes[i] = static_cast<char>(high << 4 | low);
    }
    if (!ok) {
        // Session ids come through here: their text must never reach the log.
        qCritical() << "Wrong hexEncoded arg:" << "length" << hexEncoded.size();
        return false;
    }
    *out = bytes;
    return true;
}
