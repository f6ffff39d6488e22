#pragma once

// What the message benchmarks share: parsing well-formed bytes, and timing a message class's read
// and write of one sample against the plain ArgList baselines each benchmark writes beside it.

#include <qtaux_core/serialization/ArgList.h>

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdlib>

namespace message_bench
{
// The bytes must be a well-formed list: a broken fixture makes every figure meaningless.
inline ArgList parse(const QByteArray& bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        std::abort();
    return args;
}

template <typename Message>
void readMessage(benchmark::State& state, const Message& message)
{
    const QByteArray bytes = message.toArgs().toByteArray();
    for (auto _ : state) {
        const Message read = Message::fromArgs(parse(bytes));
        benchmark::DoNotOptimize(read.isNull());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

template <typename Message>
void writeMessage(benchmark::State& state, const Message& message)
{
    int64_t size = 0;
    for (auto _ : state) {
        const QByteArray bytes = message.toArgs().toByteArray();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
}
