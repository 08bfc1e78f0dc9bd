// Relayed command batches (338, one 32-bit word per player) turned into the
// per-player commands the world steps, through the battle-server client's
// own handler, beside the libraries doing the same work in the same run:
// protobuf parses the same bodies and fills the same batch of commands
// (one action with one user command per word), with nothing else around it.
// The run first checks that both sides hand out the same batches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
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

// What the world reads of a batch: every command.
uint64_t Read(const PB_WS_Actions& batch, uint32_t frame) {
    uint64_t seen = frame;
    for (const auto& a : batch.actions()) seen += a.usercmds(0).turn() + a.usercmds(0).pid();
    return seen;
}

// Takes each numbered batch and reads it as the world would.
class Sink : public BatNetBattle {
public:
    uint64_t seen = 0;
    std::vector<std::string>* keep = nullptr;  // each batch's bytes, when asked
    void AddNumberedActions(const MsgPtr<PB_WS_Actions>& msg, uint32_t frame) override {
        seen += Read(*msg, frame);
        if (keep) keep->push_back(msg->SerializeAsString());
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

// The library alone: each body parsed, then its words written out as the
// same flat commands (frame, pid, section, mode, the mode's two fields, view),
// both messages kept and written over from frame to frame.
struct RawRelay {
    PB_WS_MoveCmdExs words;
    PB_WS_Actions batch;
    uint32_t frame = 0;
    bool Take(const NetPacket& p) {
        words.Clear();
        if (!words.ParseFromArray(p.Body(), static_cast<int>(p.BodySize()))) return false;
        auto* actions = batch.mutable_actions();
        while (actions->size() > words.movecmds_size()) actions->RemoveLast();
        int slot = 0;
        for (uint32_t w : words.movecmds()) {
            PB_WS_Action* a = slot < actions->size() ? actions->Mutable(slot) : actions->Add();
            ++slot;
            PB_WS_UserCmd* c = a->usercmds_size() == 1 ? a->mutable_usercmds(0) : a->add_usercmds();
            c->Clear();
            c->set_frame(frame);
            c->set_pid(w & 15u);
            c->set_section((w >> 4) & 15u);
            if ((w >> 8) & 1u) {
                c->set_mode(USERCMD_MODE_1);
                c->set_forward(static_cast<int32_t>((w >> 9) & 7u));
                c->set_turn(static_cast<int32_t>((w >> 12) & 15u) - 5);
                c->set_view_cmd(static_cast<int32_t>((w >> 16) & 2047u) - 1000);
            } else {
                c->set_mode(USERCMD_MODE_0);
                c->set_rho(static_cast<int32_t>((w >> 9) & 7u));
                c->set_theta(static_cast<int32_t>((w >> 12) & 511u));
                c->set_view_cmd(static_cast<int32_t>(w >> 21) - 1000);
            }
        }
        ++frame;
        return true;
    }
};

void BM_ProtobufBatchToCommands(benchmark::State& state) {
    RawRelay raw;
    uint64_t seen = 0;
    for (auto _ : state)
        for (const auto& p : Packets()) {
            if (!raw.Take(*p)) state.SkipWithError("parse");
            seen += Read(raw.batch, raw.frame - 1);
        }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Both sides hand out the same batches, byte for byte: the number of frames that differ.
int BatchesApart() {
    Sink sink;
    std::vector<std::string> client;
    sink.keep = &client;
    BatNet::Instance().Init(&sink);
    for (const auto& p : Packets()) BatNet::Instance().HandleMessage(p);
    BatNet::Instance().Unbind(&sink);
    RawRelay raw;
    int apart = 0;
    for (size_t i = 0; i < Packets().size(); ++i) {
        const bool ok = raw.Take(*Packets()[i]);
        if (!ok || i >= client.size() || client[i] != raw.batch.SerializeAsString()) ++apart;
    }
    if (client.size() > Packets().size()) apart += static_cast<int>(client.size() - Packets().size());
    return apart;
}

BENCHMARK(BM_RelayedBatchToCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtobufBatchToCommands)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 9);
    const int apart = BatchesApart();
    std::printf("client and library batches: %d of %d frames apart%s\n", apart, kFrames,
                apart == 0 ? " (byte-identical)" : "");
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("relayed batches to per-player commands (1,000 frames of 16)", "BM_RelayedBatchToCommands",
                        "BM_ProtobufBatchToCommands", 2.0);
    benchmark::Shutdown();
    return 0;
}
