// Text messages on the wire: a CreateTextMessageRequest with 1 KiB of text read (ArgList parse,
// fromArgs, the fields), against the plain ArgList parse and read of its seven elements; and a
// TextMessagesResponse written at the response budget (toArgs; the envelope's copy of the list is
// the same for every message), against the
// serializer's list form of the same set without a budget.
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include "MessageBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>

using namespace client_server_protocol;
using namespace message_bench;

namespace
{
// Encoded once, on the first call, so both read benchmarks parse the very same bytes. This is the
// bare argument list from toArgs(), without the message envelope, and so reading it takes only
// parse() and fromArgs().
const QByteArray& createRequestBytes()
{
    static const QByteArray bytes = CreateTextMessageRequest(21, 5, 0, TextMessageType::Regular, TextMarkupType::TextMarkdown,
                                                             QString(1024, u'w'), QByteArray(64, 'p'))
                                        .toArgs()
                                        .toByteArray();
    return bytes;
}

// Messages of 1 KiB of text, as many as fit the response budget whole.
const TextMessageSet& budgetSet()
{
    // The set is built on first use and shared by both write benchmarks, which therefore write the
    // same messages.
    static const TextMessageSet set = [] {
        QList<TextMessage> messages;
        const QString text(1024, u't');
        qsizetype size = 0;
        // The loop header has no end condition: only the size test below ends it. Ids run up from
        // 1, so no two messages share one.
        for (qint64 id = 1;; ++id) {
            const TextMessage message(id, 42, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                                      TextMessageProperties(), 1765950000000, 1765950000000);
            // The running size is raised before the test, so the message that would cross the
            // limit is dropped and the set ends with the last one that stayed under it.
            size += TextMessageSerializer::toByteArray(message).size() + 5;
            if (size > TextMessageSerializer::kResponseByteBudget - 4096)
                break;
            messages.append(message);
        }
        return TextMessageSet(messages);
    }();
    return set;
}
}

static void BM_CreateTextMessageRequestRead(benchmark::State& state)
{
    const QByteArray& bytes = createRequestBytes();
    for (auto _ : state) {
        // Parsing stays inside the timed loop because the baseline parses in its loop too; the two
        // rows then differ only in how the elements become fields.
        const CreateTextMessageRequest request = CreateTextMessageRequest::fromArgs(parse(bytes));
        benchmark::DoNotOptimize(request.text().constData());
        benchmark::DoNotOptimize(request.properties().constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CreateTextMessageRequestRead);

static void BM_CreateTextMessageRequestReadBaseline(benchmark::State& state)
{
    const QByteArray& bytes = createRequestBytes();
    for (auto _ : state) {
        const ArgList args = parse(bytes);
        // The variables follow the order and widths of the request's seven arguments. They are
        // declared inside the loop so that each pass fills fresh, empty strings, as a newly made
        // request does.
        qint32 requestId = 0;
        qint64 roomId = 0;
        qint64 parentId = 0;
        qint16 type = 0;
        qint8 markup = 0;
        QString text;
        QByteArray properties;
        // The reads are chained with &&, so a read runs only if the ones before it succeeded.
        benchmark::DoNotOptimize(args.read(0, &requestId) && args.read(1, &roomId) && args.read(2, &parentId)
                                 && args.read(3, &type) && args.read(4, &markup) && args.read(5, &text)
                                 && args.read(6, &properties));
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CreateTextMessageRequestReadBaseline);

static void BM_TextMessagesResponseWriteAtBudget(benchmark::State& state)
{
    const TextMessagesResponse response(34, budgetSet());
    int64_t size = 0;
    for (auto _ : state) {
        // toArgs() is called anew in each pass on one response built beforehand, so the cost of
        // making the response is not counted.
        const ArgList args = response.toArgs();
        // Flattening the list is timed along with toArgs(). The size comes out the same in each
        // pass and is kept for the byte rate after the loop.
        size = args.toByteArray().size();
        benchmark::DoNotOptimize(args);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["messages"] = double(budgetSet().size());
}
BENCHMARK(BM_TextMessagesResponseWriteAtBudget)->Unit(benchmark::kMillisecond);

static void BM_TextMessagesResponseWriteBaseline(benchmark::State& state)
{
    const QList<TextMessage>& messages = budgetSet().list();
    int64_t size = 0;
    for (auto _ : state) {
        // The largest int as the byte limit lets the whole set through, so no message is left out.
        const QByteArray bytes = TextMessageSerializer::toByteArray(messages, std::numeric_limits<int>::max(), nullptr);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_TextMessagesResponseWriteBaseline)->Unit(benchmark::kMillisecond);
