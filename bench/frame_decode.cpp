// Relayed command batches (338) read frame by frame from one buffer and
// decoded, as the link does, beside protobuf's own parse of the same bodies,
// the two taking turns call by call. Prints the median ratios.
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
struct ClientRoad {
    NetFrameReader reader;
    std::uint64_t cmds = 0;
    void operator()(const Corpus& c) {
        reader.Feed(c.stream.data(), c.stream.size(), [&](NetPacketPtr packet) {
            all_msg::PB_WS_MoveCmdExs batch = packet->TOMSG<all_msg::PB_WS_MoveCmdExs>();
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        });
    }
};

// The same with a new packet (and its copy of the frame) for every frame:
// what the pool saves.
struct NewPacketRoad {
    NetBitStream reader;
    std::uint64_t cmds = 0;
    void operator()(const Corpus& c) {
        reader.Feed(c.stream.data(), c.stream.size(), [&](const NetBitStream& s) {
            auto packet = std::make_shared<NetPacket>(s);
            all_msg::PB_WS_MoveCmdExs batch = packet->TOMSG<all_msg::PB_WS_MoveCmdExs>();
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        });
    }
};

// The library alone: parse each body into a fresh message.
struct RawParse {
    std::uint64_t cmds = 0;
    bool ok = true;
    void operator()(const Corpus& c) {
        for (const std::string& body : c.bodies) {
            all_msg::PB_WS_MoveCmdExs batch;
            ok = batch.ParseFromArray(body.data(), static_cast<int>(body.size())) && ok;
            cmds += static_cast<std::uint64_t>(batch.movecmds_size());
        }
    }
};

template <class Road>
void Beside(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    Road road;
    RawParse raw;
    bench_ratio::Alternate(state, [&] { road(c); }, [&] { raw(c); });
    if (!raw.ok) state.SkipWithError("parse");
    if (road.cmds != raw.cmds) state.SkipWithError("the two sides read another count of commands");
    benchmark::DoNotOptimize(road.cmds);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_FrameReadAndDecodeBesideParse(benchmark::State& state) { Beside<ClientRoad>(state); }
void BM_NewPacketBesideParse(benchmark::State& state) { Beside<NewPacketRoad>(state); }

BENCHMARK(BM_FrameReadAndDecodeBesideParse);
BENCHMARK(BM_NewPacketBesideParse);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 15);
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double perFrame = 1.0 / kFrames;
    reporter.PrintPaired("frame reader and decode (1,000 relayed batches)", "BM_FrameReadAndDecodeBesideParse", 1.1,
                         perFrame, "ns/frame");
    reporter.PrintPaired("the same with a new packet per frame", "BM_NewPacketBesideParse", 0, perFrame, "ns/frame");
    benchmark::Shutdown();
    return 0;
}
