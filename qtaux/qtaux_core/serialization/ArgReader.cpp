/*
 * Reads an ArgList from front to back, one typed call per element, in the order the elements were
 * appended. The position moves only on success. The first failure is kept as text, and from then
 * on every read returns its fallback, so a caller can read a run of fields and check for an error
 * once at the end.
 */
#include "ArgReader.h"

ArgReader::ArgReader(const ArgList& args)
    : m_args(args)
{
}

ArgReader::ArgReader(const QByteArray& bytes)
    : m_ownsArgs(true)
{
    // After a failed parse the list stays empty and the error is already set, so the first read
    // returns its fallback.
    if (!ArgList::fromByteArray(bytes, &m_args))
        m_errorText = QStringLiteral("Cannot create ArgList from QByteArray");
}

bool ArgReader::hasNext() const
{
    // A failed read does not advance, so without the error check a loop on hasNext would never
    // end.
    return m_nextIndex >= 0 && m_nextIndex < m_args.count() && !hasError();
}

template <typename T>
T ArgReader::read(const char* typeName, T valueAfterError)
{
    if (hasError())
        return valueAfterError;
    T value{};
    // A wrong type and a position past the end both fail here: readInt32 on an Int64 at index 1
    // gives "Cannot read qint32 by index 1".
    if (!m_args.read(m_nextIndex, &value)) {
        m_errorText = QStringLiteral("Cannot read ") + QLatin1StringView(typeName) + QStringLiteral(" by index ")
            + QString::number(m_nextIndex);
        return valueAfterError;
    }
    ++m_nextIndex;
    return value;
}

bool ArgReader::readBool() { return read<bool>("bool", false); }
qint8 ArgReader::readInt8() { return read<qint8>("qint8", 0); }
qint16 ArgReader::readInt16() { return read<qint16>("qint16", 0); }
quint16 ArgReader::readUInt16() { return read<quint16>("quint16", 0); }
qint32 ArgReader::readInt32() { return read<qint32>("qint32", 0); }
quint32 ArgReader::readUInt32() { return read<quint32>("quint32", 0); }
qint64 ArgReader::readInt64() { return read<qint64>("qint64", 0); }
QList<qint16> ArgReader::readInt16List() { return read<QList<qint16>>("QList<qint16>", {}); }
QList<qint64> ArgReader::readInt64List() { return read<QList<qint64>>("QList<qint64>", {}); }
QByteArray ArgReader::readByteArray() { return read<QByteArray>("QByteArray", {}); }
QString ArgReader::readString() { return read<QString>("QString", {}); }
// The fallback QSize() is the invalid size, -1 by -1, not 0 by 0.
QSize ArgReader::readSize() { return read<QSize>("QSize", QSize()); }

QString ArgReader::toString() const
{
    return QStringLiteral("ArgReader[m_args=") + m_args.toString() + QStringLiteral(", m_ownedArgs=")
        + (m_ownsArgs ? m_args.toString() : QStringLiteral("nullptr")) + QStringLiteral(", m_nextIndex=")
        + QString::number(m_nextIndex) + QStringLiteral(", m_errorText=") + m_errorText + u']';
}
