#pragma once
// Builds the own ship's command of each local frame: movement from the helm
// and the camera, the fire orders the aiming state allows, a pending dive
// order, and the hints that tell the player why a gun did not fire. The view
// and HUD calls go through hooks the battle controller binds; an unbound hook
// answers "nothing ready", so the builder also runs headless.
#include "battle/sim/DelayFireVar.h"
#include "proto/all_msg.pb.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Why guns did not fire.
enum class FireRef : int { CD = 0, ANGLE = 1, OH = 3, NONE = 4 };

// Pending dive order of the own ship view, set by the dive button.
enum class DiveAction : int { UP = 0, DOWN = 1, NONE = 2 };

struct OwnCmdHooks {
    // PlayerController::GetUserCmd with the camera's current turn angle.
    std::function<all_msg::PB_WS_UserCmd(float cameraAngle)> GetUserCmd;
    // CameraFllow::GetCurRotAngle.
    std::function<float()> GetCurRotAngle;
    // ViewWorld::GetFireCmdDelay: ready guns other than the secondary ones.
    std::function<std::vector<DelayFireVar>(FireRef& refuse)> GetFireCmdDelay;
    // ViewWorld::GetSubFireCmd.
    std::function<std::vector<all_msg::PB_WS_FireCmd>(FireRef& subRefuse, bool& outOfRange)> GetSubFireCmd;
    // ViewWorld::GetFireCmd: the order as a fire command, or nothing.
    std::function<std::optional<all_msg::PB_WS_FireCmd>(const DelayFireVar&)> GetFireCmd;
    // CannonObject::GetGunType of the order's gun.
    std::function<std::string(const DelayFireVar&)> GetGunType;
    std::function<float()> GetFireDistance;
    std::function<float()> GetTargetAimLerp;
    std::function<bool()> isFriendlyFire;
    // Own ship view.
    std::function<bool()> CheckHasFarPlaneSkill;
    std::function<bool()> CheckHasNearPlaneSkill;
    std::function<bool()> CheckHasDiveSkill;
    std::function<std::string()> GetTorpedoFarwardWarnTip;
    std::function<DiveAction()> GetDiveAction;
    std::function<void(DiveAction)> SetDiveAction;
    // HUD and audio.
    std::function<void(const std::string& key, bool force)> SetSideHintText;
    std::function<void(const std::string& text, bool noSound)> ShowMsgHint;
    std::function<void(const std::string& name)> PlaySE;
};

class OwnCmdBuilder {
public:
    OwnCmdBuilder() = default;
    virtual ~OwnCmdBuilder() = default;

    OwnCmdHooks hooks;

    // The command source of the own-ship loop.
    all_msg::PB_WS_UserCmd CreateUserCmd();
    // CreateUserCmd in the shape the own-ship loop takes (RemoteWorld::SetCreateCmd).
    std::function<std::optional<all_msg::PB_WS_UserCmd>()> Source() {
        return [this] { return std::optional<all_msg::PB_WS_UserCmd>(CreateUserCmd()); };
    }
    virtual all_msg::PB_WS_UserCmd InitUserCmd();
    void AddFireCmd(all_msg::PB_WS_UserCmd& cmd);
    void AddAbilityCmd(all_msg::PB_WS_UserCmd& cmd);
    void ShowTipHint(const std::vector<DelayFireVar>& dfvs);
    // The own ship died: orders still waiting are dropped.
    void ClearDelayFire() { delayFireQueue.clear(); }

    std::deque<DelayFireVar> delayFireQueue;
    FireRef refuse = FireRef::NONE;
    FireRef subRefuse = FireRef::NONE;
    bool isOutofRange = false;
    bool isSubGun = false;
    bool onlyTorpedo = false;
    bool longGunShot = false;

    static inline const std::string HINT_OUT_OF_RANGE = "Target is Out of turrets' range";
    static inline const std::string HINT_TEAMMATES = "Teammates won't be damaged";
    static inline const std::string HINT_AIRCRAFT = "Aircraft not ready";
    static inline const std::string HINT_RELOADING = "Reloading...";
    static inline const std::string HINT_OVERHEAT = "Turrets Overheat";

private:
    void SideHint(const std::string& key);
    void MsgHint(const std::string& text, bool noSound);
};
