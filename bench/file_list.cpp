// The resource file list as the version check reads it ({"saveFile":{name:
// md5,...}} into the ordered name map), beside nlohmann's bare parse of the
// same bytes into its own tree, at two lengths in the same run; and the cost
// per name at the long list over the short one, which a linear read keeps
// near the bare parse's and a quadratic one takes to 10x.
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

void BM_ClientFileList(benchmark::State& state) {
    const std::string& text = ListText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto list = SaveObject::FromJson(text);
        if (!list || !list->saveFile || list->saveFile->Size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("the list did not read");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClientFileList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same bytes into nlohmann's tree (a sorted map of the names).
void BM_RawJsonParse(benchmark::State& state) {
    const std::string& text = ListText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        if (j["saveFile"].size() != static_cast<size_t>(state.range(0))) state.SkipWithError("the list did not read");
        benchmark::DoNotOptimize(j);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawJsonParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 5, [](const bench_ratio::Reporter& reporter) {
        reporter.PrintRatio("file list of 10,000 names, over the bare JSON parse", "BM_ClientFileList/10000",
                            "BM_RawJsonParse/10000", 2.0, 1e-6, "ms");
        reporter.PrintRatio("file list of 100,000 names, over the bare JSON parse", "BM_ClientFileList/100000",
                            "BM_RawJsonParse/100000", 2.0, 1e-6, "ms");
        // Linear in the names: the cost per name grows only with the memory the
        // longer list takes (the bare parse's grows too); a quadratic read's grows 10x.
        auto perName = [&](const char* shortList, const char* longList) {
            return (reporter.MedianNs(longList) / 100000) / (reporter.MedianNs(shortList) / 10000);
        };
        if (reporter.Has("BM_ClientFileList/10000") && reporter.Has("BM_ClientFileList/100000") &&
            reporter.Has("BM_RawJsonParse/10000") && reporter.Has("BM_RawJsonParse/100000")) {
            const double client = perName("BM_ClientFileList/10000", "BM_ClientFileList/100000");
            const double raw = perName("BM_RawJsonParse/10000", "BM_RawJsonParse/100000");
            std::printf("file list, cost per name at 100,000 names over 10,000: %.2fx, the bare parse's %.2fx "
                        "(aim: within 3x; a read quadratic in the names: 10x)%s\n",
                        client, raw, client <= 3.0 ? "" : "  <-- above the aim");
        }
    });
}
