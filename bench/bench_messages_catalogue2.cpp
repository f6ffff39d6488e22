// The hot messages of the second half, each against a plain ArgList of the same elements in the
// same run: AudioFrameEvent (a 160-byte frame, written and read once per relayed datagram),
// TextMessageCreatedEvent (a 1 KiB text, written once per fan-out; its baseline serializes the
// message too, since the element's bytes must be made either way) and TypingStateBroadcast (read
// once per relayed notice).
#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include "MessageBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace client_server_protocol;
using namespace message_bench;

namespace
{
const AudioFrameEvent& audioFrame()
{
    // The sender is 42 and the channel 2; the write baseline repeats both numbers and takes the
    // frame from this message.
    static const AudioFrameEvent message(42, 2, QByteArray(160, 'a'));
    return message;
}

const TextMessageCreatedEvent& textMessageCreated()
{
    // The text is one letter repeated 1024 times, which fixes its length but makes it far more
    // uniform than real text.
    static const TextMessageCreatedEvent message(TextMessage(8, 7, 3, 0, TextMessageType::Regular,
                                                             TextMarkupType::TextPlain, QString(1024, u'x'),
                                                             TextMessageProperties(), 1700000000000, 1700000001000));
    return message;
}

const TypingStateBroadcast& typing()
{
    // In element order: user 42, room 3, typing, and 8 as the id of the text message being edited.
    static const TypingStateBroadcast message(42, 3, true, 8);
    return message;
}

}

static void BM_AudioFrameEventWrite(benchmark::State& state)
{
    writeMessage(state, audioFrame());
}
BENCHMARK(BM_AudioFrameEventWrite);

static void BM_AudioFrameEventWriteBaseline(benchmark::State& state)
{
    // Fetched once before the loop, so each iteration pays for appending the 160 bytes and not for
    // getting them from the event.
    const QByteArray frame = audioFrame().serializedAudioFrame();
    for (auto _ : state) {
        ArgList args;
        // The widths have to match the reads in the read baseline below: 64 bits for the user, 32
        // for the channel, then the frame as bytes.
        args.append(qint64(42));
        args.append(qint32(2));
        args.append(frame);
        const QByteArray bytes = args.toByteArray();
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_AudioFrameEventWriteBaseline);

static void BM_AudioFrameEventRead(benchmark::State& state)
{
    readMessage(state, audioFrame());
}
BENCHMARK(BM_AudioFrameEventRead);

static void BM_AudioFrameEventReadBaseline(benchmark::State& state)
{
    const QByteArray bytes = audioFrame().toArgs().toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        qint64 senderUserId = 0;
        qint32 audioChannelId = 0;
        QByteArray frame;
        // All three reads must succeed for the result to be true. The compiler has to produce that
        // result, so it cannot drop the reads.
        benchmark::DoNotOptimize(args.read(0, &senderUserId) && args.read(1, &audioChannelId) && args.read(2, &frame));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_AudioFrameEventReadBaseline);

static void BM_TextMessageCreatedEventWrite(benchmark::State& state)
{
    writeMessage(state, textMessageCreated());
}
BENCHMARK(BM_TextMessageCreatedEventWrite);

static void BM_TextMessageCreatedEventWriteBaseline(benchmark::State& state)
{
    const TextMessage& message = textMessageCreated().textMessage();
    for (auto _ : state) {
        ArgList args;
        args.append(TextMessageSerializer::toByteArray(message));
        // The event has a second element after the message, which is empty here. It is appended so
        // that the element count stays the same; the read baseline leaves it unread.
        args.append(QByteArray());
        const QByteArray bytes = args.toByteArray();
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_TextMessageCreatedEventWriteBaseline);

static void BM_TextMessageCreatedEventRead(benchmark::State& state)
{
    readMessage(state, textMessageCreated());
}
BENCHMARK(BM_TextMessageCreatedEventRead);

static void BM_TextMessageCreatedEventReadBaseline(benchmark::State& state)
{
    const QByteArray bytes = textMessageCreated().toArgs().toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        QByteArray element;
        // A fresh message is filled in every iteration, so its construction is part of the cost,
        // as it is when an event is read.
        TextMessage message;
        // The first read copies out the nested bytes and the serializer then decodes them. The &&
        // keeps the serializer from running on an element that could not be read.
        benchmark::DoNotOptimize(args.read(0, &element) && TextMessageSerializer::fromByteArray(element, &message));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_TextMessageCreatedEventReadBaseline);

static void BM_TypingStateBroadcastRead(benchmark::State& state)
{
    readMessage(state, typing());
}
BENCHMARK(BM_TypingStateBroadcastRead);

static void BM_TypingStateBroadcastReadBaseline(benchmark::State& state)
{
    const QByteArray bytes = typing().toArgs().toByteArray();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        // The edited message's id starts at -1 and keeps that value when the notice does not carry
        // the element.
        qint64 userId = 0, roomId = 0, editingTextMessageId = -1;
        bool isTyping = false;
        // The fourth element is optional. With three elements, count() <= 3 is true, the last read
        // is skipped and the result is still true. With four, index 3 is read and has to succeed.
        // The count is tested first so that a short notice is not taken for a failed read.
        benchmark::DoNotOptimize(args.read(0, &userId) && args.read(1, &roomId) && args.read(2, &isTyping)
                                 && (args.count() <= 3 || args.read(3, &editingTextMessageId)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_TypingStateBroadcastReadBaseline);
