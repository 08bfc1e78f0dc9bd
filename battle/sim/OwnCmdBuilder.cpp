/*
 * Fills one user command per call: movement first, then fire orders, then a dive order, each
 * obtained through hooks. Secondary guns are asked when no main-gun order is ready. The range and
 * torpedo flags set on the way decide which hints close AddFireCmd, so CreateUserCmd clears them
 * before it builds the next command.
 */
#include "battle/sim/OwnCmdBuilder.h"

all_msg::PB_WS_UserCmd OwnCmdBuilder::CreateUserCmd() {
    isOutofRange = false;
    onlyTorpedo = false;
    longGunShot = false;
    all_msg::PB_WS_UserCmd cmd = InitUserCmd();
    AddFireCmd(cmd);
    AddAbilityCmd(cmd);
    return cmd;
}

all_msg::PB_WS_UserCmd OwnCmdBuilder::InitUserCmd() {
    const float angle = hooks.GetCurRotAngle ? hooks.GetCurRotAngle() : 0.0f;
    if (hooks.GetUserCmd) return hooks.GetUserCmd(angle);
    return all_msg::PB_WS_UserCmd();
}

void OwnCmdBuilder::AddFireCmd(all_msg::PB_WS_UserCmd& cmd) {
    std::vector<DelayFireVar> dfvs;
    if (hooks.GetFireCmdDelay) dfvs = hooks.GetFireCmdDelay(refuse);
    if (dfvs.empty()) {
        isSubGun = true;
        if (hooks.GetSubFireCmd) {
            std::vector<all_msg::PB_WS_FireCmd> subs = hooks.GetSubFireCmd(subRefuse, isOutofRange);
            for (auto& fc : subs) *cmd.add_fire_cmds() = std::move(fc);
        }
    } else {
        isSubGun = false;
        // Copies go into the queue, because ShowTipHint still needs the same orders afterwards.
        for (const auto& d : dfvs) delayFireQueue.push_back(d);
    }
    // A main-gun order leaves in the frame it was made in.
    while (!delayFireQueue.empty()) {
        DelayFireVar order = std::move(delayFireQueue.front());
        // Popped before the conversion, so an order that yields no command is dropped and not
        // tried again next frame.
        delayFireQueue.pop_front();
        if (!hooks.GetFireCmd) continue;
        std::optional<all_msg::PB_WS_FireCmd> fc = hooks.GetFireCmd(order);
        if (fc) *cmd.add_fire_cmds() = std::move(*fc);
    }
    ShowTipHint(dfvs);
}

void OwnCmdBuilder::SideHint(const std::string& key) {
    if (hooks.SetSideHintText) hooks.SetSideHintText(key, false);
}

void OwnCmdBuilder::MsgHint(const std::string& text, bool noSound) {
    if (hooks.ShowMsgHint) hooks.ShowMsgHint(text, noSound);
}

void OwnCmdBuilder::ShowTipHint(const std::vector<DelayFireVar>& dfvs) {
    if (isSubGun) {
        if (isOutofRange) {
            MsgHint(HINT_OUT_OF_RANGE, true);
            SideHint("HINT_TURRETDIS");
        }
        // The secondary guns' reason replaces the main guns' one unless it is NONE while the main
        // guns have one: CD with OH becomes OH, CD with NONE stays CD.
        if (subRefuse != FireRef::NONE || refuse == FireRef::NONE) refuse = subRefuse;
    } else {
        for (const auto& d : dfvs) {
            if (hooks.GetGunType && hooks.GetGunType(d) == "torpedo") {
                onlyTorpedo = true;
                break;
            }
        }
        // At most one side hint appears and the first match wins: a torpedo order at distance 350
        // shows HINT_TORUSE, not HINT_GUNDIS.
        if (onlyTorpedo) {
            SideHint("HINT_TORUSE");
        } else if (hooks.GetFireDistance && hooks.GetFireDistance() >= 300.0f) {
            SideHint("HINT_GUNDIS");
        } else if (hooks.GetTargetAimLerp && hooks.GetTargetAimLerp() >= 1.0f) {
            SideHint("HINT_TARGETICON");
        }
    }

    const bool friendly = hooks.isFriendlyFire && hooks.isFriendlyFire();
    // Main-gun orders under friendly fire end here, so no refusal hint follows; with a torpedo
    // among them even the team-mate text is left out.
    if (!isSubGun && friendly) {
        if (!onlyTorpedo) MsgHint(HINT_TEAMMATES, false);
        return;
    }
    switch (refuse) {
        case FireRef::CD: {
            const bool planes = (hooks.CheckHasFarPlaneSkill && hooks.CheckHasFarPlaneSkill()) ||
                                (hooks.CheckHasNearPlaneSkill && hooks.CheckHasNearPlaneSkill());
            MsgHint(planes ? HINT_AIRCRAFT : HINT_RELOADING, false);
            break;
        }
        case FireRef::OH:
            MsgHint(HINT_OVERHEAT, false);
            if (hooks.PlaySE) hooks.PlaySE("overHeat");
            SideHint("HINT_TURRETOH");
            break;
        case FireRef::ANGLE:
            if (hooks.GetTorpedoFarwardWarnTip) MsgHint(hooks.GetTorpedoFarwardWarnTip(), false);
            break;
        case FireRef::NONE:
            break;
    }
}

void OwnCmdBuilder::AddAbilityCmd(all_msg::PB_WS_UserCmd& cmd) {
    if (!hooks.CheckHasDiveSkill || !hooks.CheckHasDiveSkill()) return;
    if (!hooks.GetDiveAction) return;
    const DiveAction action = hooks.GetDiveAction();
    if (action == DiveAction::NONE) return;
    // A dive request leaves in exactly one command.
    if (hooks.SetDiveAction) hooks.SetDiveAction(DiveAction::NONE);
    all_msg::PB_WS_AbilityCmd* ab = cmd.add_ability_cmds();
    ab->set_type(all_msg::ABILITY_DIVING);
    // The enum value itself is sent: 0 for UP, 1 for DOWN. NONE has already returned above.
    ab->set_param(static_cast<int>(action));
}
