// A full load of the legion feed: the "getChatMsg" reply of 300 messages
// read, every message decoded into its record, de-duplicated and the wait
// list trimmed; beside nlohmann's bare parse of the same reply and of each
// message text in it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "bench/FeedReply.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "session/Player.h"

namespace {

std::string MakeReply() {
    nlohmann::json texts = nlohmann::json::array();
    for (int i = 1; i <= 300; ++i) {
        nlohmann::json m;
        if (i % 7 == 0)
            m = {{"msgType", 1}, {"idx", i}, {"id", "p" + std::to_string(i)}, {"name", "Joiner"}, {"ts", 1700000000},
                 {"msg", {{"id", "p" + std::to_string(i)}, {"name", "Joiner"}, {"job", 0}, {"region", "DE"}}}};
        else
            m = {{"msgType", 0}, {"idx", i}, {"id", "p" + std::to_string(i % 13)}, {"name", "Member " + std::to_string(i % 13)},
                 {"ts", 1700000000 + i}, {"msg", "a line of legion chat number " + std::to_string(i)}, {"job", i % 5}};
        texts.push_back(m.dump());
    }
    return nlohmann::json{{"success", true}, {"ts", 1700000300}, {"idx", 300}, {"messages", texts}}.dump();
}

const std::string& Reply() {
    static const std::string r = MakeReply();
    return r;
}

void BM_FeedFullLoad300(benchmark::State& state) {
    const std::string& reply = Reply();
    auto me = std::make_shared<Player>();
    me->id = "bench";
    me->clan = "c1";
    ChatMsgData& data = ChatMsgData::Instance();
    for (auto _ : state) {
        data.Reset();
        data.player = me;
        auto j = nlohmann::ordered_json::parse(reply);
        std::vector<std::string> messages = j["messages"].get<std::vector<std::string>>();
        data.ParseBatch(messages, j["idx"].get<int>());
        data.FilterWaitList();
        benchmark::DoNotOptimize(data.waitMsgList.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_FeedFullLoad300)->Unit(benchmark::kMicrosecond);

// The same bytes: the reply and each message text parsed, nothing more.
void BM_RawParse300(benchmark::State& state) { feed_bench::RawParseLoop(state, Reply()); }
BENCHMARK(BM_RawParse300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_ratio::RunPaired(argc, argv,
                                  "legion feed full load of 300 messages, over nlohmann's parse of the same reply",
                                  "BM_FeedFullLoad300", "BM_RawParse300", 2.0);
}
