#pragma once
// The bare testparm runs the benchmarks of reading set against Velmo's own roads, timed one way.

#include "platform/shell.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QStringList>

inline double bareTestparmMs(const QStringList& arguments)
{
    QElapsedTimer clock;
    clock.start();
    const platform::ShellResult r = platform::runProgram(QStringLiteral("/usr/bin/testparm"), arguments);
    benchmark::DoNotOptimize(r.output.size());
    return clock.nsecsElapsed() / 1e6;
}

// The three testparm runs one reading of the configuration makes: the catalogue, -s and -sv.
inline double bareReadingMs(const QString& smbConf)
{
    return bareTestparmMs({QStringLiteral("--show-all-parameters")}) + bareTestparmMs({QStringLiteral("-s"), smbConf})
        + bareTestparmMs({QStringLiteral("-sv"), smbConf});
}
