#pragma once

// Cuts the control channel's byte stream into message envelopes: the bytes that arrived are
// appended, and every whole frame (at most 8 MiB of data) is taken from the front. Reads bytes
// from outside; damaged frames are dropped and logged by the frame reader. One thread at a time.

#include <QByteArray>
#include <QList>

namespace korvel_server_control_protocol
{

class ControlFrameReceiver
{
public:
    void append(const QByteArray& bytes) { m_buffer += bytes; }
    QList<QByteArray> takeMessages();
    void clear() { m_buffer.clear(); }
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};

} // namespace korvel_server_control_protocol
