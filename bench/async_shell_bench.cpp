// Throughput of the shells on one megabyte of output, child process start included. Real time,
// since most of the work is done by the child processes.
#include "platform/async_shell.h"
#include "platform/shell.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>

namespace {

constexpr qsizetype kOutputBytes = 1024 * 1024;
const QString kCommand = QStringLiteral("head -c 1048576 /dev/zero | tr '\\0' x");

// Driven by the event loop, as a window drives it.
void AsyncShellReadsOneMegabyte(benchmark::State& state)
{
    for (auto _ : state) {
        platform::AsyncShell shell;
        qsizetype received = 0;
        QEventLoop loop;
        QObject::connect(&shell, &platform::AsyncShell::dataAvailable, [&] { received += shell.readAll().size(); });
        QObject::connect(&shell, &platform::AsyncShell::completed, &loop, &QEventLoop::quit);
        if (!shell.start(kCommand)) {
            state.SkipWithError("the command did not start");
            return;
        }
        loop.exec();
        if (received != kOutputBytes) {
            state.SkipWithError("output was lost");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(AsyncShellReadsOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShellReadsOneMegabyte(benchmark::State& state)
{
    for (auto _ : state) {
        const auto result = platform::runShell(kCommand);
        if (result.output.size() != kOutputBytes) {
            state.SkipWithError("output was lost");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(ShellReadsOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
