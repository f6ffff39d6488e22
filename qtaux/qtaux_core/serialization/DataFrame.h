#pragma once

// One frame of a binary TCP channel, and the reader that cuts frames from a receive buffer.
// readFrom parses bytes from outside: it never trusts a length, never reads past the buffer and
// resynchronises on the signature when the stream holds garbage. Its cost follows the bytes that
// arrived since the last call, and each call logs at most one line, whatever the peer sends.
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
    // After a read loop with at most MaxDataLength has stopped, the buffer holds less than this:
    // the start of one frame, or at most signature().size() - 1 bytes that may begin a split
    // signature (readFrom drops the bytes before them). The owner needs no cap of its own.
    static constexpr qsizetype MaxReceiveBufferSize = HeaderSize + MaxDataLength;

    enum class ReadStatus {
        Frame,      // a frame was taken from the buffer
        Dropped,    // a damaged frame was consumed and lost; call again, more frames may follow
        Incomplete, // no whole frame yet: wait for more bytes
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
    // arrived. Without a signature in the buffer, all but its last signature().size() - 1 bytes
    // are dropped: no frame can start in them, and the frames found are the same as if they
    // stayed. What one call drops (garbage, bad headers, damaged frames) is logged in one critical
    // line with the counts; a call with a single loss logs that loss's own line.
    static DataFrame readFrom(QByteArray& buffer, int maxDataLength);

    // One step: takes at most one frame or one damaged frame and says which happened. The frame is
    // not null exactly when status is Frame; loop while status is Frame or Dropped. Logs as above.
    static DataFrame readFrom(QByteArray& buffer, int maxDataLength, ReadStatus& status);

    static qint32 checksum(const char* data, qsizetype size);
    static qint32 checksum(const QByteArray& data) { return checksum(data.constData(), data.size()); }
    static const QByteArray& signature();

private:
    QByteArray m_data;
    bool m_isNull = true;
};
