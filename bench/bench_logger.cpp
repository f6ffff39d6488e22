// Logging throughput: lines per second through the logger to a file at Debug level with the
// tail on (as the server always runs), against unbuffered writes of the same lines to a file.
#include <application_logger/ApplicationLogger.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{
QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

ApplicationLogger* loggerWith(bool fileOutput, LogLevel level)
{
    // The logger's default folders lie under the application-data location: keep them in the temp dir.
    static const bool once = [] {
        qputenv("XDG_DATA_HOME", benchDir().path().toUtf8());
        return true;
    }();
    (void)once;
    ApplicationLogger* logger = ApplicationLogger::instance();
    logger->setSettings(ApplicationLoggerSettings(false, fileOutput, level, 100 << 20, 50, false, {},
                                                  benchDir().filePath(QStringLiteral("logs"))));
    return logger;
}

void logOneLine(int i)
{
    qDebug() << "Processing message" << i << "for user" << QStringLiteral("alice") << "in room" << 42;
}
}

static void BM_LoggerDebugToFile(benchmark::State& state)
{
    loggerWith(true, LogLevel::Debug);
    int i = 0;
    for (auto _ : state)
        logOneLine(++i);
    state.SetItemsProcessed(state.iterations());
    loggerWith(false, LogLevel::Debug);
}
BENCHMARK(BM_LoggerDebugToFile);

// Only the handler and the accepting decision: the cost of a message that is filtered out.
static void BM_LoggerRejected(benchmark::State& state)
{
    loggerWith(true, LogLevel::Info);
    int i = 0;
    for (auto _ : state)
        logOneLine(++i);
    state.SetItemsProcessed(state.iterations());
    loggerWith(false, LogLevel::Debug);
}
BENCHMARK(BM_LoggerRejected);

// Baseline: the same bytes per line, already formatted, written unbuffered to a file.
static void BM_RawFileWriteOfSameLines(benchmark::State& state)
{
    const QByteArray line = "22:41:07:123 DEBUG Bench::logOneLine:33 - Processing message 123456 for user "
                            "\"alice\" in room 42\r\n";
    QFile file(benchDir().filePath(QStringLiteral("raw.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        state.SkipWithError("cannot open file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(file.write(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawFileWriteOfSameLines);
