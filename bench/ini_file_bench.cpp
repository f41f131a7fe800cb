// The INI model on a configuration of 1,000 shares (20,000 lines), against the real testparm reading
// the same text: loading, saving, and the cooperative yield that loading makes at every line.
#include "thousand_shares.h"

#include "platform/cooperative_thread.h"
#include "stores/ini_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {


struct Fixture {
    QTemporaryDir dir;
    QString input = dir.filePath("input.conf");
    QString output = dir.filePath("output.conf");
    Fixture()
    {
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(thousandShares());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void IniLoad(benchmark::State& state)
{
    for (auto _ : state) {
        stores::classINI_FILE ini(fixture().input, false);
        benchmark::DoNotOptimize(ini.INI_Data->count());
    }
    state.SetItemsProcessed(state.iterations() * 20004);
}
BENCHMARK(IniLoad)->Unit(benchmark::kMillisecond);

void IniSave(benchmark::State& state)
{
    stores::classINI_FILE ini(fixture().input, false);
    stores::classINI_FILE out(fixture().output, false);
    out.INI_Data = ini.INI_Data;
    for (auto _ : state)
        out.Save();
    state.SetItemsProcessed(state.iterations() * ini.INI_Data->count());
}
BENCHMARK(IniSave)->Unit(benchmark::kMillisecond);

// The output file is removed first: a model made on an existing file reads it, which would count a
// second load.
void IniLoadAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fixture().output);
        state.ResumeTiming();
        stores::classINI_FILE ini(fixture().input, false);
        stores::classINI_FILE out(fixture().output, false);
        out.INI_Data = ini.INI_Data;
        out.Save();
    }
}
BENCHMARK(IniLoadAndSave)->Unit(benchmark::kMillisecond);

// What the load's yields alone cost: one per line, on the main code with no other thread ready.
void YieldPerLine(benchmark::State& state)
{
    for (auto _ : state)
        for (int line = 0; line < 20004; ++line)
            platform::yieldToOthers();
}
BENCHMARK(YieldPerLine)->Unit(benchmark::kMillisecond);

// The real testparm reading the same text; load plus save must stay under a tenth of this.
void TestparmOnTheSameText(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess p;
        p.start("/usr/bin/testparm", {"-s", fixture().input});
        p.waitForFinished(-1);
        if (p.exitCode() != 0 || p.readAllStandardOutput().isEmpty())
            state.SkipWithError("testparm failed on the benchmark text");
    }
}
BENCHMARK(TestparmOnTheSameText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
