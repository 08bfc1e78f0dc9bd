#pragma once
// The own ship's input: the steering (wheel or arrows, by the stored style),
// the three skill buttons bound to the ship's weapon slots, the heat gauge,
// the camera drag area, and the movement part of the user command built once
// per local simulation frame. Also the highlights the tutorial uses.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/hud/HelmController.h"
#include "battle/hud/SkillButtons.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"
#include "ui/ButtonInterface.h"
#include "widgets/All.h"
#include "widgets/All.h"

class PhysicsShipObj;
class ViewShipObj;
class Weapon;

class PlayerController : public ButtonInterface {
public:
    static constexpr const char* touchName = "DragTouch";
    static constexpr const char* HELM_MOVE = "move";
    static constexpr const char* HELM_LEFT = "left";
    static constexpr const char* HELM_RIGHT = "right";
    static constexpr const char* HELM_STOP = "stop";
    static constexpr const char* powers = "power";
    enum ControlMode { RUDDER_BUTTONS = 0, RUDDER_WHEEL = 1 };

    engine::Ref<engine::GameObject> btnControl;
    engine::Ref<FireBtn> firstSkillBtn, secondSkillBtn, thirdSkillBtn;
    engine::Ref<SubGunPower> sgb;
    engine::Ref<widgets::Sprite> dragTouch;
    engine::Ref<engine::GameObject> arrowGo;
    engine::Ref<engine::GameObject> helmGo;
    engine::Ref<widgets::Sprite> touchLeftTip, touchRightTip;
    engine::Ref<engine::GameObject> touchHintTip;
    engine::Ref<engine::GameObject> dragHintTip;
    engine::Ref<engine::GameObject> itemOxygen;
    engine::Ref<widgets::Sprite> oxygenFore;
    std::unique_ptr<HelmController> arrow;
    float sumDrag = 0.0f;
    all_msg::USERCMD_MODE controlMode = all_msg::USERCMD_MODE_1;
    bool pause = true;
    std::string selectOrderName;
    bool anyTouchHint = false;

    std::string GetChildPoolName() override { return "PlayerController"; }

    // view_cmd of a camera angle (radians), reduced to (-pi, pi] in single precision.
    static int ViewCmd(float viewAng);
    // The camera turn of a drag of `drag` screen pixels in `dt` seconds, in view-command units.
    static float CameraTurn(float drag, float dt, int screenWidth, float dpi, float horizontalFov);

    void OnEnable() override;
    void Update() override;
    bool ResetControlByRookie();
    void Init(FireBtn::SkillCallback skillCallback, FireBtn::SkillCallback stopSkillCallback,
              const std::shared_ptr<ViewShipObj>& viewShipObj);
    void SetMode(all_msg::USERCMD_MODE md);
    void Reset();
    void Stop();
    all_msg::PB_WS_UserCmd GetUserCmd(const PhysicsShipObj* shipObj, float viewAng);
    void UpdateHelm(float f, float ms);
    void InitArrowSpeed(float sp, float ms);
    float GetCameraViewMove(float dt);
    void procTouchDown(engine::GameObject* button) override;
    void procTouchUp(engine::GameObject* button) override;
    void procDrag(engine::GameObject* button, engine::Vector2 delta) override;
    void procDragEnd(engine::GameObject* button) override;
    void UpdateSpeedFillAmount(const std::shared_ptr<ViewShipObj>& viewShipObj);
    void CheckSpecialSkillCanHit(const Weapon* weapon, const std::string& skill, bool canHit);
    void ShowTouchHint();
    void DisTouchHint();
    bool IsPause() const { return pause; }
    void SetPause(bool b) { pause = b; }
    void SetSubGun(const std::shared_ptr<SubGunObject>& sgo);
    void SetJoyStickEnable(bool b);
    bool IsPower() const { return arrow && arrow->IsPower(); }
    int GetArwState() const { return arrow ? arrow->GetArwState() : 0; }
    int GetHelmDrag() const { return arrow ? arrow->GetBtnX() : 0; }
    void ClearHelmAction() {
        if (arrow) arrow->ClearAction();
    }

    // --- tutorial highlights ---
    void SetConditionGuideMode();
    void SetFreeGuideMode();
    void OpenTouch();
    void ShowHelm();
    void ShowHelmGuid(const std::string& hintMsg, const std::string& orderName);
    void DisHelm();
    void DisHelmGuid();
    void ShowHelmGuideHand(const std::string& orderName);
    void DisHelmGuideHand();
    void ShowPromptProgress(float p);
    void ShowTouchTip(bool isLeft);
    void DisTouchTip();
    void GuideFirstSkill();
    void GuideSecondSkill();
    void CloseFirstSkillGuide();
    void CloseSecondSkillGuide();
    void ShowFirstSkillBtnVisible(bool b);
    void ShowSecondSkillBtnVisible(bool b);
    void HidePromptAnimation(engine::GameObject* parent);
    void ShowPromptAnimation(engine::GameObject* parent, const std::string& prompt, bool isSecondSkill);
    void DisHelmPrompt();
    static bool GuideFirstFire();
    static bool GuideFirstTorpedo();
    void DisPowerTip() {}

    void Deserialize(const engine::Fields& f) override;

private:
    void InitSkillBtn(FireBtn* btn, const FireBtn::SkillCallback& skillCallback,
                      const FireBtn::SkillCallback& stopSkillCallback, const std::string& skill);
    // The first, second and third skill button, and the skills of the ship's three slots.
    std::array<FireBtn*, 3> SkillBtns() const;
    static std::array<std::string, 3> Slots(const Weapon* w);
    void BuildArrows();
    engine::GameObject* OrderChild(const std::string& name) const;
    bool built_ = false;
    std::weak_ptr<ViewShipObj> ship_;
    // Prompts whose progress runs to its end before they go.
    struct PromptHide {
        engine::Ref<engine::GameObject> prompt;
        engine::Ref<widgets::Sprite> bar;
    };
    std::vector<PromptHide> hiding_;
};
