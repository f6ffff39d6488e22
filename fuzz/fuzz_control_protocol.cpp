// Feeds outside bytes to the control channel as the control server could send them, twice: as
// one envelope to the message factory, and as a byte stream cut into chunks through the frame
// receiver and then the factory, which is the client's whole receive path. Checks what the
// factory promises: no message, or one that is not null, of the type the bytes name, which prints
// and writes back to bytes that read to the same type and arguments.
//
// Seeds: envelopes of each type, e.g. the bytes tst_controlprotocol builds, and frames of them.
#include <korvel_server_control/src/ControlFrameReceiver.h>
#include <korvel_server_control/src/NetworkMessage.h>

#include <qtaux_core/serialization/DataFrame.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>

using korvel_server_control_protocol::ControlFrameReceiver;
using korvel_server_control_protocol::NetworkMessage;

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

static void checkEnvelope(const QByteArray& bytes)
{
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(bytes));
    if (!message)
        return;
    if (message->isNull() || message->type() != NetworkMessage::typeFromByteArray(bytes))
        abort();
    (void)message->toString();
    const std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(message->toByteArray()));
    if (!again || again->type() != message->type() || again->toArgs() != message->toArgs())
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkEnvelope(bytes);

    // The stream form: the input as the payload of a frame, then the raw input itself, in
    // chunks whose size the first byte picks.
    const qsizetype chunk = size > 0 ? qsizetype(data[0] % 64) + 1 : 1;
    const QByteArray stream = DataFrame(bytes).toByteArray() + bytes;
    ControlFrameReceiver receiver;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        receiver.append(stream.mid(at, chunk));
        for (const QByteArray& message : receiver.takeMessages())
            checkEnvelope(message);
        if (receiver.bufferedBytes() > DataFrame::MaxReceiveBufferSize)
            abort();
    }
    return 0;
}
