// Relayed command batches (338, one 32-bit word per player) turned into the
// per-player commands the world steps, through the battle-server client's
// own handler, beside protobuf's own parse of the same bodies in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/BatNetBattle.h"
#include "battle/protocol/NetPacket.h"
#include "battle/protocol/PackedMoveCmd.h"
#include "bench/BenchRatio.h"
#include "proto/all_msg.pb.h"

namespace {

using namespace all_msg;

constexpr int kFrames = 1000;
constexpr int kPlayers = 16;

// Takes each numbered batch and reads it as the world would: every command.
class Sink : public BatNetBattle {
public:
    uint64_t seen = 0;
    void AddNumberedActions(const MsgPtr<PB_WS_Actions>& msg, uint32_t frame) override {
        for (const auto& a : msg->actions()) seen += a.usercmds(0).turn() + a.usercmds(0).pid();
        seen += frame;
    }
    void AddActions(const MsgPtr<PB_WS_Actions>&) override {}
    void ErrorDailog(const std::optional<std::string>&) override {}
    void OnMatch(bool, const MsgPtr<PB_WS_SC_StaticGameInfo>&) override {}
    void PrepareGame(const MsgPtr<PB_WS_SC_PrepareGameInfo>&) override {}
    void UpdateLikes(const MsgPtr<PB_WS_PlayerLike>&) override {}
    void AddLeaveMsg(const MsgPtr<PB_WS_PlayerLeave>&) override {}
    void AddPlayerStates(const MsgPtr<PB_WS_SC_PlayerInfo>&) override {}
    void StartRun(const MsgPtr<PB_WS_SC_DynamicGameInfo>&) override {}
    void AddPlayerEffect(const MsgPtr<PB_WS_SC_PlayerEffect>&) override {}
    void AddExplosion(const MsgPtr<PB_WS_SC_Explosion>&) override {}
    void AddServerPong(const MsgPtr<PB_WS_SC_GameplayPong>&) override {}
    void SetOverData(const MsgPtr<PB_WS_SC_GameOver>&) override {}
    void AddOutOfBounds(const MsgPtr<PB_WS_SC_OutOfBounds>&) override {}
    void AddSunGuns(const MsgPtr<PB_WS_SC_SubGuns>&) override {}
    void AddTorpedos(const MsgPtr<PB_WS_SC_Torpedos>&) override {}
    void AddTorpedoState(const MsgPtr<PB_WS_SC_TorpedoState>&) override {}
    void AddPlanes(const MsgPtr<PB_WS_SC_Planes>&) override {}
    void AddPlaneState(const MsgPtr<PB_WS_SC_PlaneState>&) override {}
    void AddBattleEvent(const MsgPtr<PB_WS_SC_BattleEvent>&) override {}
    void AddExpEvents(const MsgPtr<PB_WS_SC_ExpEvents>&) override {}
    void AddProp(const MsgPtr<PB_WS_SC_PropInfo>&) override {}
    void AddFoothold(const MsgPtr<PB_WS_SC_Foothold>&) override {}
    void AddPayLoadAction(const MsgPtr<PB_WS_SC_Payload>&) override {}
    void AddAssaultPoint(const MsgPtr<PB_WS_SC_AssaultPoint>&) override {}
    void AddChatMsg(const MsgPtr<PB_WS_ChatMsg>&) override {}
    void AddDepthBomb(const MsgPtr<PB_WS_SC_DepthBomb>&) override {}
};

// A thousand frames of 16 players steering in turn mode.
const std::vector<NetPacketPtr>& Packets() {
    static const std::vector<NetPacketPtr> packets = [] {
        std::mt19937 rng(338);
        std::vector<NetPacketPtr> out;
        for (int f = 0; f < kFrames; ++f) {
            PB_WS_MoveCmdExs batch;
            for (uint32_t p = 0; p < kPlayers; ++p) {
                PackedMoveCmd::Fields c;
                c.pid = p;
                c.mode = PackedMoveCmd::USERCMD_MODE_1;
                c.forward = static_cast<int32_t>(rng() % 6);
                c.turn = static_cast<int32_t>(rng() % 11) - 5;
                c.view_cmd = static_cast<int32_t>(rng() % 2001) - 1000;
                batch.add_movecmds(PackedMoveCmd::Pack(c));
            }
            out.push_back(NetPacket::Build(MT_PB_WS_MoveCmdExs, batch));
        }
        return out;
    }();
    return packets;
}

void BM_RelayedBatchToCommands(benchmark::State& state) {
    Sink sink;
    BatNet::Instance().Init(&sink);
    for (auto _ : state)
        for (const auto& p : Packets()) BatNet::Instance().HandleMessage(p);
    BatNet::Instance().Unbind(&sink);
    benchmark::DoNotOptimize(sink.seen);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The library alone: the same bodies parsed into a fresh message each.
void BM_ProtobufParseBatch(benchmark::State& state) {
    uint64_t seen = 0;
    for (auto _ : state)
        for (const auto& p : Packets()) {
            PB_WS_MoveCmdExs batch;
            if (!batch.ParseFromArray(p->Body(), static_cast<int>(p->BodySize()))) state.SkipWithError("parse");
            seen += static_cast<uint64_t>(batch.movecmds_size());
        }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_RelayedBatchToCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtobufParseBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 9);
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("relayed batches to per-player commands (1,000 frames of 16)", "BM_RelayedBatchToCommands",
                        "BM_ProtobufParseBatch", 2.0);
    benchmark::Shutdown();
    return 0;
}
