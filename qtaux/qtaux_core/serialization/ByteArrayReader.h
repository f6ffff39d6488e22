#pragma once

// A little-endian cursor over a byte array, for the fixed-width numbers that stand in front of or
// behind ArgList bytes. It reads outside bytes: a read that needs more than remains changes nothing.
// Holds a reference only: the array must outlive the reader and must not change under it.
// One thread at a time.

#include <QByteArray>

class ByteArrayReader
{
public:
    explicit ByteArrayReader(const QByteArray& array);
    // A temporary would be gone before the first read.
    ByteArrayReader(QByteArray&&) = delete;

    // Size minus position; never below 0.
    qint64 bytesAvailable() const;

    // True and advance when enough bytes remain; otherwise false, `*out` and the position untouched.
    bool readInt16(qint16* out);
    bool readInt64(qint64* out);

    // The next number, or 0 without advancing when too few bytes remain.
    quint16 readUInt16();
    qint64 readInt64();

    // The rest of the bytes; the position moves to the end.
    QByteArray readAll();

private:
    template <typename T>
    bool readNumber(T* out);

    const QByteArray& m_array;
    qint64 m_position = 0;
};
