// Received battle frames through the battle-server client's handler: every
// id and body a server could send, including relayed batches and their
// pending fire commands and move states.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/BatNetBattle.h"
#include "battle/protocol/NetPacket.h"
#include "proto/all_msg.pb.h"

namespace {

// Cuts the input into records, wraps each one in a packet and gives it straight to the BatNet
// singleton, with no socket in between. The battle behind the singleton is NullBattle, whose
// callbacks do nothing, so a run covers the handler's own parsing and dispatch but no battle
// logic.
class NullBattle : public BatNetBattle {
public:
    void ErrorDailog(const std::optional<std::string>&) override {}
    void OnMatch(bool, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>&) override {}
#define KH_NOP(Name, Type) \
    void Name(const MsgPtr<all_msg::Type>&) override {}
    KH_NOP(PrepareGame, PB_WS_SC_PrepareGameInfo)
    KH_NOP(UpdateLikes, PB_WS_PlayerLike)
    KH_NOP(AddLeaveMsg, PB_WS_PlayerLeave)
    KH_NOP(AddPlayerStates, PB_WS_SC_PlayerInfo)
    KH_NOP(StartRun, PB_WS_SC_DynamicGameInfo)
    KH_NOP(AddActions, PB_WS_Actions)
    KH_NOP(AddPlayerEffect, PB_WS_SC_PlayerEffect)
    KH_NOP(AddExplosion, PB_WS_SC_Explosion)
    KH_NOP(AddServerPong, PB_WS_SC_GameplayPong)
    KH_NOP(SetOverData, PB_WS_SC_GameOver)
    KH_NOP(AddOutOfBounds, PB_WS_SC_OutOfBounds)
    KH_NOP(AddSunGuns, PB_WS_SC_SubGuns)
    KH_NOP(AddTorpedos, PB_WS_SC_Torpedos)
    KH_NOP(AddTorpedoState, PB_WS_SC_TorpedoState)
    KH_NOP(AddPlanes, PB_WS_SC_Planes)
    KH_NOP(AddPlaneState, PB_WS_SC_PlaneState)
    KH_NOP(AddBattleEvent, PB_WS_SC_BattleEvent)
    KH_NOP(AddExpEvents, PB_WS_SC_ExpEvents)
    KH_NOP(AddProp, PB_WS_SC_PropInfo)
    KH_NOP(AddFoothold, PB_WS_SC_Foothold)
    KH_NOP(AddPayLoadAction, PB_WS_SC_Payload)
    KH_NOP(AddAssaultPoint, PB_WS_SC_AssaultPoint)
    KH_NOP(AddChatMsg, PB_WS_ChatMsg)
    KH_NOP(AddDepthBomb, PB_WS_SC_DepthBomb)
#undef KH_NOP
};

}  // namespace

// Input: records of [u16 LE id][u16 LE body length][body], back to back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the address handed to Init stays valid across inputs.
    static NullBattle battle;
    BatNet& net = BatNet::Instance();
    net.Init(&battle);
    size_t at = 0;
    // Fewer than four bytes left cannot hold a record header and are ignored.
    while (at + 4 <= size) {
        // Low byte first: bytes 34 12 give id 0x1234.
        const uint16_t id = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        size_t len = static_cast<size_t>(data[at + 2] | data[at + 3] << 8);
        at += 4;
        // A length past the end is cut to what is left: with 7 bytes of input and a stated length
        // of 10, the body is 3 bytes. The loop test keeps `at` within size, so the subtraction
        // cannot wrap.
        len = std::min(len, size - at);
        auto p = std::make_shared<NetPacket>(len + 4);
        p->SetIDOnly(id);
        p->SetDataOnly(data + at, len);
        net.HandleMessage(p);
        at += len;
    }
    return 0;
}
