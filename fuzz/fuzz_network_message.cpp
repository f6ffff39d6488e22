// Feeds outside bytes to the message envelope reader and the message factory, and checks what
// they promise: a message only of the type the envelope names, never a null one, and anything
// read writes back, in both forms, to an envelope that reads to the same type and arguments.
#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol_impl::NetworkMessageEnvelope;

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

static void checkEnvelopeRoundTrip(NetworkMessageType type, const ArgList& args)
{
    for (bool compress : {false, true}) {
        const QByteArray again = NetworkMessageEnvelope::write(type, args.toByteArray(), compress);
        NetworkMessageType readType = NetworkMessageType::Unknown;
        ArgList readArgs;
        if (!NetworkMessageEnvelope::read(again, &readType, &readArgs) || readType != type || readArgs != args)
            abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    NetworkMessageType type = NetworkMessageType::Unknown;
    ArgList args;
    const bool isEnvelope = NetworkMessageEnvelope::read(bytes, &type, &args);
    if (isEnvelope) {
        if (type == NetworkMessageType::Unknown || type == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark
            || args.toByteArray().size() > qMax<qsizetype>(bytes.size(), NetworkMessageEnvelope::kMaxUncompressedArgsSize))
            abort();
        checkEnvelopeRoundTrip(type, args);
    }

    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(bytes));
    if (!message)
        return 0;
    if (!isEnvelope || message->isNull() || message->type() != type)
        abort();
    const ArgList messageArgs = message->toArgs();
    for (bool compress : {false, true}) {
        const std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(message->toByteArray(compress)));
        if (!again || again->type() != type || again->toArgs() != messageArgs)
            abort();
    }
    const std::unique_ptr<NetworkMessage> clone(message->clone());
    if (!clone || clone->type() != type || clone->toArgs() != messageArgs || clone->isNull())
        abort();
    (void)message->toString();
    return 0;
}
