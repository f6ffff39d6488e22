// Feeds outside bytes to the whole message catalogue, so that a class is fuzzed as soon as it joins:
// the bytes as an envelope through the envelope reader and the message factory, and the bytes as an
// ArgList through the fromArgs of every registered class. Checks what they promise: the envelope
// reader yields only the type it names and never a null message; whatever parses prints, clones,
// and writes back, plain and compressed, to an envelope that reads to the same type and arguments.
//
// Seeds: the envelopes and argument lists of the catalogue test's samples,
//   KORVEL_FUZZ_SEEDS_DIR=corpus build/korvel_core/client_server_protocol/tests/client_server_protocol_tests tst_MessageCatalogue writeFuzzSeeds
#include <client_server_protocol/src/NetworkMessageCatalogue.h>
#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeinfo>

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageClassOf;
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

static bool isSameClass(const NetworkMessage& a, const NetworkMessage& b)
{
    return typeid(a) == typeid(b);
}

// A parsed, non-null message: it prints, clones to its own class, and travels both ways unchanged.
static void checkParsedMessage(const NetworkMessage& message)
{
    if (message.isNull() || message.toString().isEmpty())
        abort();
    const ArgList args = message.toArgs();
    const std::unique_ptr<NetworkMessage> clone(message.clone());
    if (!clone || !isSameClass(*clone, message) || clone->isNull() || clone->toArgs() != args)
        abort();
    for (bool compress : {false, true}) {
        const std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(message.toByteArray(compress)));
        if (!again || !isSameClass(*again, message) || again->toArgs() != args)
            abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    NetworkMessageType type = NetworkMessageType::Unknown;
    ArgList envelopeArgs;
    const bool isEnvelope = NetworkMessageEnvelope::read(bytes, &type, &envelopeArgs);
    if (isEnvelope) {
        if (type == NetworkMessageType::Unknown || type == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark
            || envelopeArgs.toByteArray().size()
                > qMax<qsizetype>(bytes.size(), NetworkMessageEnvelope::kMaxUncompressedArgsSize))
            abort();
        checkEnvelopeRoundTrip(type, envelopeArgs);
    }
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(bytes));
    if (message) {
        if (!isEnvelope || message->type() != type)
            abort();
        checkParsedMessage(*message);
    }

    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        return 0;
    client_server_protocol::forEachNetworkMessageClass([&]<NetworkMessageType::Value value>() {
        using Class = typename NetworkMessageClassOf<value>::Type;
        const Class parsed = Class::fromArgs(args);
        if (parsed.type() != NetworkMessageType(value))
            abort();
        if (!parsed.isNull())
            checkParsedMessage(parsed);
    });
    return 0;
}
