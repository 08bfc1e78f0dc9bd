// Relayed command batches (338) read frame by frame from one buffer and
// decoded, as the link and the replay decoder do, beside protobuf's own
// parse of the same bodies. Prints both and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/NetPacket.h"
#include "proto/all_msg.pb.h"

namespace {

constexpr int kFrames = 1000;
constexpr int kPlayers = 16;

struct Corpus {
    std::vector<std::uint8_t> stream;      // frames back to back
    std::vector<std::string> bodies;       // the same bodies alone
    Corpus() {
        std::mt19937 rng(338);
        for (int f = 0; f < kFrames; ++f) {
            all_msg::PB_WS_MoveCmdExs batch;
            for (int p = 0; p < kPlayers; ++p) batch.add_movecmds(rng());
            NetPacketPtr packet = NetPacket::Build(all_msg::MT_PB_WS_MoveCmdExs, batch);
            stream.insert(stream.end(), packet->Bytes().begin(), packet->Bytes().end());
            bodies.emplace_back(reinterpret_cast<const char*>(packet->Body()), packet->BodySize());
        }
    }
};

const Corpus& TheCorpus() {
    static Corpus c;
    return c;
}

// The client's road: incremental reader, an exact packet per frame, typed decode.
void BM_FrameReadAndDecode(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    NetBitStream reader;
    std::uint64_t cmds = 0;
    for (auto _ : state) {
        reader.Feed(c.stream.data(), c.stream.size(), [&](const NetBitStream& s) {
            auto packet = std::make_shared<NetPacket>(s);
            all_msg::PB_WS_MoveCmdExs batch = packet->TOMSG<all_msg::PB_WS_MoveCmdExs>();
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        });
    }
    benchmark::DoNotOptimize(cmds);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The same with one packet whose array is reused (CopyBytes): what framing
// costs without the per-frame packet that the link queues for its owner.
void BM_FrameReadAndDecodeReusedPacket(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    NetBitStream reader;
    NetPacket packet;
    std::uint64_t cmds = 0;
    for (auto _ : state) {
        reader.Feed(c.stream.data(), c.stream.size(), [&](const NetBitStream& s) {
            packet.CopyBytes(s);
            all_msg::PB_WS_MoveCmdExs batch = packet.TOMSG<all_msg::PB_WS_MoveCmdExs>();
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        });
    }
    benchmark::DoNotOptimize(cmds);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The library alone: parse each body into a fresh message.
void BM_ProtobufParse(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    std::uint64_t cmds = 0;
    for (auto _ : state) {
        for (const std::string& body : c.bodies) {
            all_msg::PB_WS_MoveCmdExs batch;
            if (!batch.ParseFromArray(body.data(), static_cast<int>(body.size()))) state.SkipWithError("parse");
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        }
    }
    benchmark::DoNotOptimize(cmds);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Repeated, and compared by median: the machine is shared.
BENCHMARK(BM_FrameReadAndDecode)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameReadAndDecodeReusedPacket)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProtobufParse)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                ns[r.run_name.function_name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && !ns.count(r.run_name.function_name))
                ns[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto raw = reporter.ns.find("BM_ProtobufParse");
    if (raw != reporter.ns.end() && raw->second > 0) {
        std::printf("median, protobuf parse alone: %.1f ns/frame\n", raw->second / kFrames);
        for (const char* name : {"BM_FrameReadAndDecode", "BM_FrameReadAndDecodeReusedPacket"}) {
            auto it = reporter.ns.find(name);
            if (it == reporter.ns.end()) continue;
            std::printf("median, %s: %.1f ns/frame, ratio %.2fx\n", name, it->second / kFrames,
                        it->second / raw->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
