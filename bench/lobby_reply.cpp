// A large lobby reply (a profile with a long fleet, notices and shop data) as
// the client decodes it: LZMA-alone, the JSON parse and the conversion into
// the profile record; beside raw liblzma plus the bare JSON parse of the same
// bytes, member order kept as the client keeps it. The push socket's event rate is bench/push_events.cpp.
#include <benchmark/benchmark.h>

#include <lzma.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "core/SecureTools.h"
#include "session/Player.h"
#include "session/ResponsePackage.h"

namespace {

struct Reply {
    std::string packed;
    size_t plainSize = 0;
    Reply() {
        nlohmann::json p = {{"ts", 1700000000}, {"success", true}, {"id", "p-bench"}, {"name", "Captain"},
                            {"gold", 123456}, {"gem", 789}, {"score", 4200}, {"arena", 7}, {"level", 31}};
        nlohmann::json ships = nlohmann::json::array();
        for (int i = 0; i < 400; ++i)
            ships.push_back({{"active", {i % 3 == 0, false, true, false, i % 2 == 0, false}}, {"level", i % 13}, {"modules", {i, i + 1, i + 2, i + 3, i + 4, i + 5}},
                             {"deckIdx", i % 4}, {"shipId", 1000 + i}});
        p["dock"] = {{"current", 3}, {"ships", ships}};
        nlohmann::json notices = nlohmann::json::array();
        for (int i = 0; i < 300; ++i) notices.push_back("notice-" + std::to_string(i));
        p["noticeIds"] = notices;
        nlohmann::json shop = nlohmann::json::object();
        for (int i = 0; i < 300; ++i) shop["item." + std::to_string(i)] = i * 7;
        p["shopItems"] = shop;
        nlohmann::json quests = nlohmann::json::array();
        for (int i = 0; i < 200; ++i) quests.push_back({{"tid", i}, {"count", i % 9}, {"arena", i % 5}});
        p["finishedQuest"] = quests;
        const std::string text = p.dump();
        plainSize = text.size();
        auto b = SecureTools::CompressLZMA(text.data(), text.size());
        packed.assign(b->begin(), b->end());
    }
};

const Reply& TheReply() {
    static Reply r;
    return r;
}

// The client's decode: LZMA-alone, the JSON parse, the conversion into the profile.
bool ClientDecode(const Reply& r) {
    auto text = SecureTools::DecompressFileLZMAText(r.packed);
    if (!text) return false;
    auto pkg = ResponsePackage::Create("login", *text);
    std::shared_ptr<Player> player;
    const bool ok = pkg && pkg->ParseData(player);
    benchmark::DoNotOptimize(player);
    return ok;
}

// The same bytes: liblzma's own alone decoder into a buffer, then nlohmann's parse.
bool RawDecode(const Reply& r, std::string& out) {
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) return false;
    s.next_in = reinterpret_cast<const uint8_t*>(r.packed.data());
    s.avail_in = r.packed.size();
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = out.size();
    const lzma_ret done = lzma_code(&s, LZMA_FINISH);
    lzma_end(&s);
    if (done != LZMA_STREAM_END) return false;
    auto j = nlohmann::ordered_json::parse(out);  // the client keeps the member order too
    benchmark::DoNotOptimize(j);
    return true;
}

// Both in turns, call by call, so that the machine's load falls on both alike.
void BM_ClientDecodeBesideRaw(benchmark::State& state) {
    const Reply& r = TheReply();
    std::string out(r.plainSize, '\0');
    bool ok = true;
    bench_ratio::Alternate(
        state, [&] { ok = ClientDecode(r) && ok; }, [&] { ok = RawDecode(r, out) && ok; });
    if (!ok) state.SkipWithError("did not decode");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.plainSize));
}
BENCHMARK(BM_ClientDecodeBesideRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::Run(argc, argv, 9, [](const bench_ratio::Reporter& reporter) {
        reporter.PrintPaired("large lobby reply decoded into the profile, over raw liblzma and the bare JSON parse",
                             "BM_ClientDecodeBesideRaw", 1.15);
    });
}
