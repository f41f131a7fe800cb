// The core text operations and the case-insensitive dictionary on a configuration of 20,000 lines.
#include "platform/dictionary.h"
#include "platform/text.h"

#include <benchmark/benchmark.h>

namespace {

// 1,000 shares of 19 parameter lines and a header each: 20,000 lines.
const QString& configurationText()
{
    // Built on the first call and kept, so the benchmarks, which call this before their timed
    // loops, don't time the building.
    static const QString text = [] {
        QString t;
        for (int s = 0; s < 1000; ++s) {
            t += QStringLiteral("[share%1]\n").arg(s);
            for (int p = 0; p < 19; ++p)
                t += QStringLiteral("\tParameter Number %1 = value %2 of share %3\n").arg(p).arg(p * s).arg(s);
        }
        return t;
    }();
    return text;
}

void TextSplitTrimAndFind(benchmark::State& state)
{
    const QString& text = configurationText();
    for (auto _ : state) {
        int found = 0;
        const QStringList lines = platform::text::split(text, "\n");
        for (const QString& line : lines) {
            const QString trimmed = platform::text::trim(line);
            // Positions from find count from 1, and 0 means no match, so a header line adds
            // nothing.
            found += platform::text::find(trimmed, "=") > 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(TextSplitTrimAndFind)->Unit(benchmark::kMillisecond);

void DictionaryFillAndLookUp(benchmark::State& state)
{
    // Split once outside the loop: the passes time only parsing, filling and lookup.
    const QStringList lines = platform::text::split(configurationText(), "\n");
    for (auto _ : state) {
        // A new dictionary each pass, so every pass inserts the keys afresh instead of overwriting
        // them.
        platform::Dictionary d;
        QString section;
        for (const QString& line : lines) {
            if (line.startsWith(u'[')) {
                // QString::mid counts from 0: "[share7]" has 8 characters, so mid(1, 6) gives
                // "share7", stored as "SHARE7".
                section = platform::text::upper(line.mid(1, line.size() - 2));
                continue;
            }
            const int eq = platform::text::find(line, "=");
            if (eq == 0)
                continue;
            // With "=" at position eq, the name ends at eq - 1 and the value starts at eq + 1; a
            // key becomes "SHARE7/parameter number 7".
            const QString key = section + u'/' + platform::text::lower(platform::text::trim(platform::text::left(line, eq - 1)));
            d.setValue(key, platform::text::trim(platform::text::mid(line, eq + 1)));
        }
        int hits = 0;
        // "Share7" differs in case from the stored "SHARE7", so a hit depends on the dictionary
        // ignoring case.
        for (int s = 0; s < 1000; ++s)
            hits += d.hasKey(QStringLiteral("Share%1/parameter number 7").arg(s));
        benchmark::DoNotOptimize(hits);
    }
    // Counts the lines parsed; the 1,000 lookups are timed but not counted.
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(DictionaryFillAndLookUp)->Unit(benchmark::kMillisecond);

} // namespace
