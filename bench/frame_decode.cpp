// Relayed command batches (338) read frame by frame from one buffer and
// decoded, as the link does, beside protobuf's own parse of the same bodies
// in the same run. Prints the median ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/NetPacket.h"
#include "bench/BenchRatio.h"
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

// The client's road: the link's reader (NetTCPClient's), each frame
// assembled into a packet from its pool, typed decode.
void BM_FrameReadAndDecode(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    NetFrameReader reader;
    std::uint64_t cmds = 0;
    for (auto _ : state) {
        reader.Feed(c.stream.data(), c.stream.size(), [&](NetPacketPtr packet) {
            all_msg::PB_WS_MoveCmdExs batch = packet->TOMSG<all_msg::PB_WS_MoveCmdExs>();
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        });
    }
    benchmark::DoNotOptimize(cmds);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The same with a new packet (and its copy of the frame) for every frame:
// what the pool saves.
void BM_FrameReadAndDecodeNewPacket(benchmark::State& state) {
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

BENCHMARK(BM_FrameReadAndDecode);
BENCHMARK(BM_FrameReadAndDecodeNewPacket);
BENCHMARK(BM_ProtobufParse);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 9);
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double perFrame = 1.0 / kFrames;
    reporter.PrintRatio("frame reader and decode (1,000 relayed batches)", "BM_FrameReadAndDecode", "BM_ProtobufParse",
                        1.1, perFrame, "ns/frame");
    reporter.PrintRatio("the same with a new packet per frame", "BM_FrameReadAndDecodeNewPacket", "BM_ProtobufParse", 0,
                        perFrame, "ns/frame");
    benchmark::Shutdown();
    return 0;
}
