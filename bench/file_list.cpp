// The resource file list as the version check reads it ({"saveFile":{name:
// md5,...}} into the ordered name map), beside nlohmann's bare parse of the
// same bytes into its own tree, the two taking turns call by call, at two
// lengths in the same run; and the cost per name at the long list over the
// short one, which a linear read keeps near the bare parse's and a quadratic
// one takes to 10x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "core/FileSystem.h"

namespace {

const std::string& ListText(int names) {
    static std::map<int, std::string> made;
    auto it = made.find(names);
    if (it != made.end()) return it->second;
    std::string t = R"({"saveFile":{)";
    for (int i = 0; i < names; ++i) {
        if (i) t += ',';
        t += "\"res/bundle_" + std::to_string(i) + ".ab\":\"" + std::string(24, 'a') + std::to_string(10000000 + i) + "\"";
    }
    t += "}}";
    return made.emplace(names, std::move(t)).first->second;
}

// The client's read and the bare parse of the same bytes, call by call.
void BM_FileListBesideRawParse(benchmark::State& state) {
    const std::string& text = ListText(static_cast<int>(state.range(0)));
    const auto names = static_cast<size_t>(state.range(0));
    bool read = true;
    bench_ratio::Alternate(
        state,
        [&] {
            auto list = SaveObject::FromJson(text);
            read = read && list && list->saveFile && list->saveFile->Size() == names;
            benchmark::DoNotOptimize(list);
        },
        // The same bytes into nlohmann's tree (a sorted map of the names).
        [&] {
            auto j = nlohmann::json::parse(text);
            read = read && j["saveFile"].size() == names;
            benchmark::DoNotOptimize(j);
        });
    if (!read) state.SkipWithError("the list did not read");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileListBesideRawParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 9, [](const bench_ratio::Reporter& reporter) {
        reporter.PrintPaired("file list of 10,000 names, over the bare JSON parse", "BM_FileListBesideRawParse/10000",
                             2.0, 1e-6, "ms");
        reporter.PrintPaired("file list of 100,000 names, over the bare JSON parse", "BM_FileListBesideRawParse/100000",
                             2.0, 1e-6, "ms");
        // Linear in the names: the cost per name grows only with the memory the
        // longer list takes (the bare parse's grows too); a quadratic read's grows 10x.
        const std::string shortList = "BM_FileListBesideRawParse/10000", longList = "BM_FileListBesideRawParse/100000";
        if (reporter.Has(shortList) && reporter.Has(longList)) {
            auto perName = [&](const char* side) {
                return (reporter.MedianCounter(longList, side) / 100000) / (reporter.MedianCounter(shortList, side) / 10000);
            };
            const double client = perName("ours_ns");
            const double raw = perName("raw_ns");
            std::printf("file list, cost per name at 100,000 names over 10,000: %.2fx, the bare parse's %.2fx "
                        "(aim: within 3x; a read quadratic in the names: 10x)%s\n",
                        client, raw, client <= 3.0 ? "" : "  <-- above the aim");
        }
    });
}
