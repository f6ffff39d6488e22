#pragma once

// The shape of the requests that give the server bytes for one attachment:
// [Int32 request id, Int64 attachment id, ByteArray bytes], read in sequence, all three required.
// Their debug text opens with "isNull()" as an ordinary entry, so even the null one lists its
// fields; the bytes show as lowercase hex (BytesShown::Hex, a checksum) or by their length
// (BytesShown::Length, an image). The bytes are the parsed list's own, shared.

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/MessageShapes.h>

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
enum class BytesShown
{
    Hex,
    Length,
};

template <typename Derived, NetworkMessageType::Value kType, FieldLabel label, BytesShown shown>
class AttachmentIdAndBytesRequest : public Request
{
public:
    AttachmentIdAndBytesRequest() : Request(kType) {}
    AttachmentIdAndBytesRequest(int requestId, qint64 attachmentId, const QByteArray& bytes)
        : Request(kType, requestId), m_attachmentId(attachmentId), m_bytes(bytes)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const qint64 attachmentId = reader.readInt64();
        const QByteArray bytes = reader.readByteArray();
        if (reader.hasError()) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, attachmentId, bytes);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_attachmentId);
        args.append(m_bytes);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("isNull()", isNull());
        builder.add("requestId()", requestId());
        builder.add("m_attachmentId", m_attachmentId);
        if constexpr (shown == BytesShown::Hex)
            builder.add(QString::fromLatin1(label.text), QString::fromLatin1(m_bytes.toHex()));
        else
            builder.add(QString::fromLatin1(label.text), m_bytes.length());
        return builder.toString();
    }

protected:
    const QByteArray& bytes() const { return m_bytes; }

private:
    qint64 m_attachmentId = 0;
    QByteArray m_bytes;
};
}
