// Velmo's whole start on the 1,000-share smb.conf: from the process's start (Qt, the application, the
// main window's start-up sequence with its environment probes and the reading through testparm) to
// both lists filled, timed around a program that starts as Velmo's main() does and ends there
// (bench/start_probe). Against it, in the same iteration, the three bare testparm runs one reading
// makes. peak_MB is the started program's peak resident size. Goals: ratio under 1.3, peak under 80 MB.
#include "bare_testparm.h"
#include "start_probe_run.h"
#include "thousand_shares.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void ProgramStartThousandShares(benchmark::State& state)
{
    StartHost host(thousandShares(true), 1000);
    double startMs = 0;
    double bareMs = 0;
    double peakMB = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe(host);
        if (run.status != 0) {
            state.SkipWithError("the started program did not fill the lists");
            return;
        }
        startMs += run.ms;
        peakMB = std::max(peakMB, run.peakMB);
        state.PauseTiming();
        bareMs += bareReadingMs(host.smbConf);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["start_ms"] = startMs / n;
    state.counters["bare_testparm_ms"] = bareMs / n;
    state.counters["ratio"] = startMs / bareMs;
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(ProgramStartThousandShares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
