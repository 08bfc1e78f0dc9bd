#pragma once
// The own ship, predicted ahead of the shared world. Each local step takes
// the player's command of that frame, applies it at once, shows its shells
// and sends it; the relayed copy is ignored by the remote steps. Only the
// server's correction status and re-activation move it back.
#include <functional>
#include <optional>

#include "battle/sim/RemoteWorld.h"

class SelfWorld {
public:
    // Where the own command goes; by default the battle-server client.
    using SendSelfAction = std::function<void(uint32_t playerId, all_msg::PB_WS_UserCmd& cmd,
                                              const all_msg::PB_WS_MoveState* ms)>;

    SelfWorld(RemoteWorld* world, int total);

    void SetCreateCmd(CreateUserCmd cmd) { getUserCmd = std::move(cmd); }
    void SetTotalFrame(int f) { totalFrame = f; }
    int GetFrame() const { return frame; }
    void SetFrame(int f) { frame = f; }
    bool GameIsOver() const { return frame >= totalFrame; }
    void SetSendSelfAction(SendSelfAction s) { sendSelfAction = std::move(s); }

    // One local step of the own ship, before the physics step.
    void Update(const AddBulletDelegate& addBullet, const RemoveDelegate& updateCd);

    CreateUserCmd getUserCmd;
    RemoteWorld* rWorld = nullptr;
    int frame = 0;
    float toTargetDis = 0.0f;
    const float attackAngle = 45.0f;
    ShipPtr attackTarget;
    int totalFrame = 0;
    int tempFrame = 0;
    int deadFrame = 0;
    std::optional<all_msg::PB_WS_UserCmd> preCmd;

private:
    void SendUserCmd(const AddBulletDelegate& addBullet);
    std::optional<all_msg::PB_WS_MoveState> ProcMoveState(PhysicsShipObj& ship);
    void ProcFireCmd(all_msg::PB_WS_UserCmd& cmd, const ShipPtr& ship,
                     const AddBulletDelegate& addBullet);
    SendSelfAction sendSelfAction;
};
