/*
 * Decodes little-endian integers through one bounds-checked template that moves a shared position;
 * the public readers differ only in how they report a short read.
 */
#include "ByteArrayReader.h"

#include <QtEndian>

ByteArrayReader::ByteArrayReader(const QByteArray& array)
    : m_array(array)
{
}

qint64 ByteArrayReader::bytesAvailable() const
{
    return qMax<qint64>(0, m_array.size() - m_position);
}

template <typename T>
bool ByteArrayReader::readNumber(T* out)
{
    // Checked before the copy: with 7 bytes left a qint64 read fails, yet a qint16 read still
    // succeeds.
    if (bytesAvailable() < qint64(sizeof(T)))
        return false;
    *out = qFromLittleEndian<T>(m_array.constData() + m_position);
    m_position += sizeof(T);
    return true;
}

bool ByteArrayReader::readInt16(qint16* out)
{
    return readNumber(out);
}

bool ByteArrayReader::readInt64(qint64* out)
{
    return readNumber(out);
}

quint16 ByteArrayReader::readUInt16()
{
    quint16 value = 0;
    readNumber(&value);
    return value;
}

qint64 ByteArrayReader::readInt64()
{
    qint64 value = 0;
    readNumber(&value);
    return value;
}

QByteArray ByteArrayReader::readAll()
{
    const qint64 available = bytesAvailable();
    // An unread array is returned whole, sharing its data; after 2 of 10 bytes, right(8) copies
    // the tail.
    QByteArray rest = available == m_array.size() ? m_array : m_array.right(available);
    m_position = m_array.size();
    return rest;
}
