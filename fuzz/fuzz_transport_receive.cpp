// Feeds outside bytes to the binary client channel's own receive step (TcpSocketWorker::takeMessages)
// the way a socket gives them: in pieces whose sizes the input's first bytes choose. Checks what it
// promises (with bit 0x40 of the first byte the rest is cut at "|" into payloads, each wrapped in a
// valid frame, so the envelope and message readers behind the checksum are reached): the receive buffer stays below one frame's size after every step, every message it hands
// over is a real one, and the compression flag is what the last handshake said.
#include <tcp_connection/impl/TcpSocketWorker.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using tcp_connection_impl::TcpSocketWorker;

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qInstallMessageHandler(quiet);
    if (size < 2)
        return 0;
    const size_t pieces = 1 + data[0] % 8;
    const size_t step = 1 + data[1] * 7;
    QByteArray stream(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    if (data[0] & 0x40) {
        QByteArray framed;
        for (const QByteArray& payload : stream.split('|'))
            framed += DataFrame(payload).toByteArray();
        stream = framed;
    }
    QByteArray buffer;
    bool compression = data[0] & 0x80;
    qsizetype at = 0;
    for (size_t piece = 0; at < stream.size(); ++piece) {
        const qsizetype length = piece + 1 < pieces ? qsizetype(step) : stream.size() - at;
        buffer.append(stream.mid(at, length));
        at += length;
        bool expected = compression;
        TcpSocketWorker::takeMessages(buffer, compression, [&](NetworkMessage* message) {
            if (!message || message->isNull())
                abort();
            if (message->type() == NetworkMessageType::HandshakeRequest)
                expected = static_cast<const HandshakeRequest&>(*message).networkMessageTypesSupportedByClient().contains(
                    qint16(TcpSocketWorker::CompressionMark));
            delete message;
        });
        if (compression != expected || buffer.size() >= DataFrame::MaxReceiveBufferSize)
            abort();
    }
    return 0;
}
