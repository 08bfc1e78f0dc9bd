#pragma once
// The yardstick of the legion feed benchmarks: a feed reply parsed the bare
// way, the reply and then each message text in it, nothing more.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace feed_bench {

inline std::size_t RawParse(const std::string& reply) {
    auto j = nlohmann::ordered_json::parse(reply);
    std::size_t n = 0;
    for (const auto& t : j["messages"]) n += nlohmann::ordered_json::parse(t.get_ref<const std::string&>()).size();
    return n;
}

inline void RawParseLoop(benchmark::State& state, const std::string& reply) {
    for (auto _ : state) benchmark::DoNotOptimize(RawParse(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

}  // namespace feed_bench
