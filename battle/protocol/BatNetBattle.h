#pragma once
// The battle as the battle-server client sees it: the entry points that
// BatNet calls for every message it receives (the battle controller
// GameBattle implements them, and GameReplay through it). Every call runs on
// the main thread inside BatNet::Update or the replay's feed; the message is
// freshly decoded and handed over whole.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace all_msg {
class PB_WS_SC_StaticGameInfo;
class PB_WS_SC_PrepareGameInfo;
class PB_WS_PlayerLike;
class PB_WS_PlayerLeave;
class PB_WS_SC_PlayerInfo;
class PB_WS_SC_DynamicGameInfo;
class PB_WS_Actions;
class PB_WS_SC_PlayerEffect;
class PB_WS_SC_Explosion;
class PB_WS_SC_GameplayPong;
class PB_WS_SC_GameOver;
class PB_WS_SC_OutOfBounds;
class PB_WS_SC_SubGuns;
class PB_WS_SC_Torpedos;
class PB_WS_SC_TorpedoState;
class PB_WS_SC_Planes;
class PB_WS_SC_PlaneState;
class PB_WS_SC_WarpMoveState;
class PB_WS_SC_AIState;
class PB_WS_SC_AIPath;
class PB_WS_SC_BattleEvent;
class PB_WS_SC_ExpEvents;
class PB_WS_SC_PropInfo;
class PB_WS_SC_Foothold;
class PB_WS_SC_Payload;
class PB_WS_SC_AssaultPoint;
class PB_WS_ChatMsg;
class PB_WS_SC_DepthBomb;
}  // namespace all_msg

// Received messages are shared: the world keeps them queued until their frame.
template <class T>
using MsgPtr = std::shared_ptr<T>;

class BatNetBattle {
public:
    BatNetBattle() = default;
    BatNetBattle(const BatNetBattle&) = delete;
    BatNetBattle& operator=(const BatNetBattle&) = delete;
    // A battle that goes away is no longer reachable from BatNet.
    virtual ~BatNetBattle();

    // Connection error dialog; no text means "Disconnected".
    virtual void ErrorDailog(const std::optional<std::string>& tip) = 0;
    // The link is gone (closed, cut, or aborted after a long pause).
    virtual void LinkLost() { ErrorDailog(std::nullopt); }
    // b false: the login was refused, info is null.
    virtual void OnMatch(bool b, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>& info) = 0;
    virtual void PrepareGame(const MsgPtr<all_msg::PB_WS_SC_PrepareGameInfo>& info) = 0;
    virtual void UpdateLikes(const MsgPtr<all_msg::PB_WS_PlayerLike>& msg) = 0;
    virtual void AddLeaveMsg(const MsgPtr<all_msg::PB_WS_PlayerLeave>& msg) = 0;
    virtual void AddPlayerStates(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& msg) = 0;
    virtual void StartRun(const MsgPtr<all_msg::PB_WS_SC_DynamicGameInfo>& msg) = 0;
    virtual void AddActions(const MsgPtr<all_msg::PB_WS_Actions>& msg) = 0;
    // A relayed batch with the number BatNet gave it (a batch without
    // commands carries none of its own). A battle that keeps the number
    // overrides this; the plain form gets the batch alone.
    virtual void AddNumberedActions(const MsgPtr<all_msg::PB_WS_Actions>& msg, uint32_t frame) {
        (void)frame;
        AddActions(msg);
    }
    virtual void AddPlayerEffect(const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& msg) = 0;
    virtual void AddExplosion(const MsgPtr<all_msg::PB_WS_SC_Explosion>& msg) = 0;
    virtual void AddServerPong(const MsgPtr<all_msg::PB_WS_SC_GameplayPong>& msg) = 0;
    virtual void SetOverData(const MsgPtr<all_msg::PB_WS_SC_GameOver>& msg) = 0;
    virtual void AddOutOfBounds(const MsgPtr<all_msg::PB_WS_SC_OutOfBounds>& msg) = 0;
    virtual void AddSunGuns(const MsgPtr<all_msg::PB_WS_SC_SubGuns>& msg) = 0;
    virtual void AddTorpedos(const MsgPtr<all_msg::PB_WS_SC_Torpedos>& msg) = 0;
    virtual void AddTorpedoState(const MsgPtr<all_msg::PB_WS_SC_TorpedoState>& msg) = 0;
    virtual void AddPlanes(const MsgPtr<all_msg::PB_WS_SC_Planes>& msg) = 0;
    virtual void AddPlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& msg) = 0;
    // Diagnostics of the server; the battle does nothing with them.
    virtual void TestWrapState(const MsgPtr<all_msg::PB_WS_SC_WarpMoveState>&) {}
    virtual void TestAIState(const MsgPtr<all_msg::PB_WS_SC_AIState>&) {}
    virtual void TestAiPath(const MsgPtr<all_msg::PB_WS_SC_AIPath>&) {}
    virtual void AddBattleEvent(const MsgPtr<all_msg::PB_WS_SC_BattleEvent>& msg) = 0;
    virtual void AddExpEvents(const MsgPtr<all_msg::PB_WS_SC_ExpEvents>& msg) = 0;
    virtual void AddProp(const MsgPtr<all_msg::PB_WS_SC_PropInfo>& msg) = 0;
    virtual void AddFoothold(const MsgPtr<all_msg::PB_WS_SC_Foothold>& msg) = 0;
    virtual void AddPayLoadAction(const MsgPtr<all_msg::PB_WS_SC_Payload>& msg) = 0;
    virtual void AddAssaultPoint(const MsgPtr<all_msg::PB_WS_SC_AssaultPoint>& msg) = 0;
    virtual void AddChatMsg(const MsgPtr<all_msg::PB_WS_ChatMsg>& msg) = 0;
    virtual void AddDepthBomb(const MsgPtr<all_msg::PB_WS_SC_DepthBomb>& msg) = 0;
};
