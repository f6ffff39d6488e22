/*
 * Joins a message's type number and its argument bytes into one byte array, and takes such an
 * array apart again. Writing decides on compression and marks the result; reading looks for that
 * mark in the first two bytes, checks the type, inflates if needed and parses the arguments last.
 * The outputs of a read are assigned after the last check that can fail.
 */
#include "NetworkMessageEnvelope.h"

#include <qtaux_core/serialization/ByteArrayReader.h>

#include <QDebug>
#include <QtEndian>

#include <zlib.h>

using client_server_protocol::NetworkMessageType;

namespace client_server_protocol_impl
{
namespace
{
void appendUInt16(QByteArray& out, quint16 value)
{
    // The bytes come out low one first on any host: 0x0102 is appended as 02 01.
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
}

QByteArray NetworkMessageEnvelope::write(NetworkMessageType type, const QByteArray& args, bool isArgsCompressionAllowed)
{
    QByteArray envelope;
    // The comparison is strict: 256 bytes of arguments stay as they are, 257 are compressed if
    // both flags agree.
    if (isArgsCompressionAllowed && type.isArgsCompressionAllowed() && args.size() > kCompressionThreshold) {
        const QByteArray compressed = qCompress(args, -1);
        envelope.reserve(4 + compressed.size());
        appendUInt16(envelope, NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
        appendUInt16(envelope, type.intValue());
        envelope.append(compressed);
        return envelope;
    }
    envelope.reserve(2 + args.size());
    appendUInt16(envelope, type.intValue());
    envelope.append(args);
    return envelope;
}

bool NetworkMessageEnvelope::read(const QByteArray& envelope, NetworkMessageType* type, ArgList* args)
{
    ByteArrayReader reader(envelope);
    if (reader.bytesAvailable() < 2) {
        qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return false;
    }
    quint16 typeValue = reader.readUInt16();
    // The mark stands where a plain message has its type, so the real type is the next two bytes.
    const bool isCompressed = typeValue == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark;
    if (isCompressed) {
        if (reader.bytesAvailable() < 2) {
            qCritical() << "Cannot read quint16 from serializedNetworkMessage";
            return false;
        }
        typeValue = reader.readUInt16();
    }
    const NetworkMessageType readType = NetworkMessageType::fromInt(typeValue);
    if (readType == NetworkMessageType::Unknown) {
        qCritical() << "Unexpected typeValue=" << typeValue;
        return false;
    }
    // Checked before inflating: a doomed message costs no decompression.
    if (readType == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark) {
        qCritical() << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        return false;
    }
    QByteArray argsData = reader.readAll();
    if (isCompressed)
        argsData = uncompress(argsData, kMaxUncompressedArgsSize);
    ArgList parsed;
    if (!ArgList::fromByteArray(argsData, &parsed)) {
        qCritical() << "Cannot create args";
        return false;
    }
    *type = readType;
    *args = parsed;
    return true;
}

QByteArray NetworkMessageEnvelope::uncompress(const QByteArray& compressed, qsizetype maxSize)
{
    if (compressed.size() < 4) {
        qWarning() << "Cannot uncompress args data: only" << compressed.size() << "bytes";
        return QByteArray();
    }
    // Both sides are widened to qint64 for the comparison, so a declared 0xFFFFFFFF counts as
    // 4294967295 and is refused, not taken for -1.
    const quint32 declaredSize = qFromBigEndian<quint32>(compressed.constData());
    if (qint64(declaredSize) > qint64(maxSize)) {
        qCritical() << "Cannot uncompress args data: it declares" << declaredSize << "bytes, the limit is" << maxSize;
        return QByteArray();
    }
    if (compressed.size() == 4) {
        // qCompress's form of no bytes at all.
        if (declaredSize != 0)
            qWarning() << "Cannot uncompress args data: no zlib stream";
        return QByteArray();
    }
    // The output buffer is the declared size, so a stream that inflates beyond it fails instead of
    // growing without bound (qUncompress doubles its buffer until the data fits).
    uLongf size = qMax<uLongf>(declaredSize, 1);
    QByteArray inflated(qsizetype(size), Qt::Uninitialized);
    // The leading :: selects zlib's function; without it the name would find this method. size
    // goes in as the room in the buffer and comes back as the number of bytes written.
    const int result = ::uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                                    reinterpret_cast<const Bytef*>(compressed.constData() + 4),
                                    uLong(compressed.size() - 4));
    if (result != Z_OK) {
        qWarning() << "Cannot uncompress args data:" << zError(result);
        return QByteArray();
    }
    // A stream may yield less than it declares: with 100 declared and 60 inflated, the unfilled 40
    // bytes are cut off.
    inflated.truncate(qsizetype(size));
    return inflated;
}
}
