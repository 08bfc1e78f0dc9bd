/*
 * Steps the player's ship once per local frame: a living ship's new command is stamped, has its
 * shots handed out, is stored in preCmd, moves the ship and is then sent. A dead ship replays that
 * stored command instead. Both counters advance either way, even with no ship.
 */
#include "battle/sim/SelfWorld.h"

#include "battle/protocol/BatNet.h"
#include "core/GameConfig.h"

SelfWorld::SelfWorld(RemoteWorld* world, int total) : rWorld(world), totalFrame(total) {
    sendSelfAction = [](uint32_t playerId, all_msg::PB_WS_UserCmd& cmd,
                        const all_msg::PB_WS_MoveState* ms) {
        BatNet::Instance().SendSelfAction(playerId, cmd, ms);
    };
}

void SelfWorld::Update(const AddBulletDelegate& addBullet, const RemoveDelegate& updateCd) {
    ShipPtr ship = rWorld ? rWorld->GetPlayerShip() : nullptr;
    if (ship && ship->IsDead()) {
        // The last command coasts on with a falling throttle; nothing is sent.
        if (preCmd) ship->Move(&*preCmd, XBox2D::DT, true);
    } else if (ship) {
        if (updateCd) updateCd(frame);
        SendUserCmd(addBullet);
    }
    ++tempFrame;
    ++frame;
}

std::optional<all_msg::PB_WS_MoveState> SelfWorld::ProcMoveState(PhysicsShipObj& ship) {
    // Update increments after this reset, so a threshold of 10 spaces states 10 steps apart;
    // without a command the count keeps rising and the next command carries the state.
    if (tempFrame < GameConfig::MOVESTATE_FRAME) return std::nullopt;
    tempFrame = 0;
    all_msg::PB_WS_MoveState ms = ship.CreateMoveState();
    ms.set_view_ang(ship.GetViewAngle());
    return ms;
}

void SelfWorld::ProcFireCmd(all_msg::PB_WS_UserCmd& cmd, const ShipPtr& ship,
                            const AddBulletDelegate& addBullet) {
    int k = 0;
    for (int i = 0; i < cmd.fire_cmds_size(); ++i) {
        all_msg::PB_WS_FireCmd* fc = cmd.mutable_fire_cmds(i);
        if (fc->type() == all_msg::GUN_SUB_GUN) {
            if (addBullet) addBullet(*fc, ship, 0.0f);
        } else {
            // Sub-guns leave k alone; three other commands get 0, 0.1 and 0.2.
            if (addBullet) addBullet(*fc, ship, static_cast<float>(k) * 0.1f);
            ++k;
        }
        // A torpedo or plane salvo is applied and sent with its first bullet only.
        if ((fc->type() == all_msg::GUN_TORPEDO || fc->type() == all_msg::GUN_PLANE) &&
            fc->bullets_size() > 1) {
            fc->mutable_bullets()->DeleteSubrange(1, fc->bullets_size() - 1);
        }
    }
}

void SelfWorld::SendUserCmd(const AddBulletDelegate& addBullet) {
    if (!getUserCmd) return;
    std::optional<all_msg::PB_WS_UserCmd> made = getUserCmd();
    if (!made) return;
    // Update has already checked rWorld and the ship, so neither is tested again.
    ShipPtr ship = rWorld->GetPlayerShip();
    all_msg::PB_WS_UserCmd& cmd = *made;
    cmd.set_frame(static_cast<uint32_t>(frame));
    cmd.set_section(static_cast<uint32_t>(ship->section));
    // Taken before Move, so the state shows the ship as it was before this command.
    std::optional<all_msg::PB_WS_MoveState> ms = ProcMoveState(*ship);
    ProcFireCmd(cmd, ship, addBullet);
    preCmd = std::move(cmd);
    ship->Move(&*preCmd, XBox2D::DT, false);
    if (sendSelfAction) sendSelfAction(ship->GetId(), *preCmd, ms ? &*ms : nullptr);
}
