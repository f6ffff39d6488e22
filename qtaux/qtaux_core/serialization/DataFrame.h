#pragma once

// One frame of a binary TCP channel, and the reader that cuts frames from a receive buffer.
// readFrom parses bytes from outside: it never trusts a length, never reads past the buffer and
// resynchronises on the signature when the stream holds garbage.
//
// Wire form (little-endian): "KVDEVDF:", data length (int32), checksum (int32), payload.
// The checksum is h = h * 31 + byte over the payload, bytes signed, 32-bit wrap, starting at 0.
//
// A value type: any thread may use its own copies; readFrom touches only the buffer it is given.

#include <QByteArray>

class DataFrame
{
public:
    // The largest payload that callers accept and the writer produces.
    static constexpr int MaxDataLength = 8388608;
    static constexpr int HeaderSize = 16;
    // After a read loop has stopped, a buffer that still starts with a signature holds less than
    // one header plus one maximal payload. A buffer of at least this size therefore holds no frame
    // start: its owner drops it or closes the connection (readFrom reports Overflow).
    static constexpr qsizetype MaxReceiveBufferSize = HeaderSize + MaxDataLength;

    enum class ReadStatus {
        Frame,      // a frame was taken from the buffer
        Dropped,    // a damaged frame was consumed and lost; call again, more frames may follow
        Incomplete, // no whole frame yet: wait for more bytes
        Overflow,   // no whole frame and the buffer reached MaxReceiveBufferSize without a frame start
    };

    DataFrame() = default; // the null frame: "no frame"
    explicit DataFrame(const QByteArray& data);

    bool isNull() const { return m_isNull; }
    const QByteArray& data() const { return m_data; }

    // The wire form. A payload over MaxDataLength is refused (logged, empty result): no reader
    // would accept it, so sending it only desynchronises the peer.
    QByteArray toByteArray() const;

    // Takes the first whole valid frame from the front of the buffer and removes the bytes used.
    // Damaged frames are skipped, so a loop "until the null frame" drains every whole frame that
    // arrived. After such a loop, check the buffer against MaxReceiveBufferSize.
    static DataFrame readFrom(QByteArray& buffer, int maxDataLength);

    // One step: takes at most one frame or one damaged frame and says which happened. The frame is
    // not null exactly when status is Frame; loop while status is Frame or Dropped.
    static DataFrame readFrom(QByteArray& buffer, int maxDataLength, ReadStatus& status);

    static qint32 checksum(const char* data, qsizetype size);
    static qint32 checksum(const QByteArray& data) { return checksum(data.constData(), data.size()); }
    static const QByteArray& signature();

private:
    QByteArray m_data;
    bool m_isNull = true;
};
