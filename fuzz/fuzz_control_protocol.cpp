// Feeds outside bytes to the control channel's message factory, as the control server could send
// them. Checks what it promises: it yields no message or one that is not null, of the type the bytes
// name, which prints and writes back to bytes that read to the same type and arguments.
//
// Seeds: envelopes of each type, e.g. the bytes tst_controlprotocol builds.
#include <korvel_server_control/src/NetworkMessage.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>

using korvel_server_control_protocol::NetworkMessage;

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(bytes));
    if (!message)
        return 0;
    if (message->isNull() || message->type() != NetworkMessage::typeFromByteArray(bytes))
        abort();
    (void)message->toString();
    const std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(message->toByteArray()));
    if (!again || again->type() != message->type() || again->toArgs() != message->toArgs())
        abort();
    return 0;
}
