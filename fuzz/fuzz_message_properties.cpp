// Outside bytes (a client's message properties, reactions, meeting time) into their readers.
// Aborts when what a reader accepted does not survive being written and read again unchanged.
#include <persistent_data_entities/DateTimeDuration.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageReadTimestamps.h>
#include <persistent_data_entities/TextMessageUserReactions.h>

#include <QtGlobal>

#include <cstdlib>

namespace
{
// Ends the process through abort() rather than assert(), so the checks also hold in builds that
// define NDEBUG.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input is not skipped: each reader below must cope with zero bytes too.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const TextMessageProperties properties = TextMessageProperties::fromByteArray(bytes);
    const QByteArray written = properties.toByteArray();
    require(TextMessageProperties::fromByteArray(written) == properties);
    // Equal values are not enough: writing must also settle after one pass, giving the same bytes
    // again. The input itself may differ from them.
    require(TextMessageProperties::fromByteArray(written).toByteArray() == written);
    // The reader that takes only the timestamps must agree with the full one on the same bytes.
    require(TextMessageProperties::textMessageReadTimestampsFromByteArray(written)
            == properties.textMessageReadTimestamps());
    (void)properties.toString();

    TextMessageUserReactions reactions = TextMessageUserReactions::fromByteArray(bytes);
    require(TextMessageUserReactions::fromByteArray(reactions.toByteArray()) == reactions);
    // Changes what was read, so that writing is also tested on a state the input did not hold. The
    // first argument stays within 0 to 6: 15 bytes give 1.
    reactions.setReaction(size % 7, QStringLiteral("x"), 1);
    require(TextMessageUserReactions::fromByteArray(reactions.toByteArray()) == reactions);

    const TextMessageReadTimestamps timestamps = TextMessageReadTimestamps::fromByteArray(bytes);
    require(timestamps.toByteArray().size() <= bytes.size());
    require(TextMessageReadTimestamps::fromByteArray(timestamps.toByteArray()) == timestamps);

    const DateTimeDuration duration = DateTimeDuration::fromByteArray(bytes);
    // Stricter than the checks above: a duration that is not null must write back exactly the
    // input bytes.
    require(duration.isNull() || duration.toByteArray() == bytes);
    (void)duration.toDebugString();
    return 0;
}
