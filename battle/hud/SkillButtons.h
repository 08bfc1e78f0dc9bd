#pragma once
// The own ship's weapons on the HUD: one skill button per weapon slot (a
// press uses the skill, its picture says whether the skill can be used now,
// or the dive state), the heat gauge of the secondary guns, and one
// cool-down icon per gun group on the own ship's label.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "battle/sim/EffectObject.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/ButtonInterface.h"
#include "widgets/All.h"

class CannonObject;
class SubGunObject;

class FireBtn : public ButtonInterface {
public:
    // What a press (or the secondary guns' release) calls, with the slot's skill name.
    using SkillCallback = std::function<void(const std::string&)>;
    static constexpr const char* CANNON_PREFIX = "norGun";
    static constexpr const char* SUB_PREFIX = "subGun";
    static constexpr const char* TORPEDO_PREFIX = "toGun";
    static constexpr const char* PLANE_FAR_PREFIX = "fftGun";
    static constexpr const char* PLANE_NEAR_PREFIX = "nftGun";
    static constexpr const char* NORMAL_SUFFIX = "_allow";
    static constexpr const char* PRESS_SUFFIX = "_fire";
    static constexpr const char* DISABLE_SUFFIX = "_notFire";
    static constexpr const char* DIVE_UP_STATUS = "dive_can_up";
    static constexpr const char* DIVE_UP_PROGRESS_STATUS = "dive_up_progress";
    static constexpr const char* DIVE_DOWN_STATUS = "dive_can_down";
    static constexpr const char* DIVE_DOWN_PROGRESS_STATUS = "dive_down_progress";

    engine::Ref<widgets::Sprite> bg;
    SkillCallback skillCallback;
    SkillCallback stopSkillCallback;
    bool skillPressed = false;
    std::string skill;
    // Keyed with std::less<>: the per-step refresh looks up by its constant suffix, with no string made.
    std::map<std::string, std::string, std::less<>> skillBtnStatusDic;

    // The sprite prefix of a skill ("" for a name without one).
    static std::string Prefix(const std::string& skill);
    static const char* DiveSprite(DiveStatus status);

    void Init(const std::string& skill, SkillCallback skillCallback, SkillCallback stopSkillCallback);
    void RefreshSkillBtnStatus(bool canPress);
    void RefreshDiveSkillBtnStatus(DiveStatus status);
    void SetSkillBtnStatus(std::string_view statusSuffix, std::string_view diveStatus);
    void Reset();
    void procTouchDown(engine::GameObject* button) override;
    void procTouchUp(engine::GameObject* button) override;
    void Deserialize(const engine::Fields& f) override;

private:
    engine::Ref<widgets::Sprite> ownSprite_;
};

class SubGunPower : public engine::Component {
public:
    static constexpr engine::Color warningColor1{210.0f / 255, 172.0f / 255, 55.0f / 255, 1};
    static constexpr engine::Color overHeatColor0{248.0f / 255, 81.0f / 255, 78.0f / 255, 1};
    static constexpr engine::Color overheatColor1{210.0f / 255, 86.0f / 255, 55.0f / 255, 1};
    static constexpr engine::Color peaceColor1{120.0f / 255, 237.0f / 255, 241.0f / 255, 1};
    static constexpr engine::Color warningColor0{248.0f / 255, 162.0f / 255, 78.0f / 255, 1};
    static constexpr engine::Color peaceColor0{41.0f / 255, 174.0f / 255, 179.0f / 255, 1};

    engine::Ref<widgets::Sprite> cd;
    engine::Ref<widgets::Sprite> powerBorder;
    engine::Ref<widgets::Label> overHeat;
    std::weak_ptr<SubGunObject> sgb;
    float fill = 0.0f;
    float targetFill = 0.0f;
    bool isCoolDown = false;
    float speed = 1.0f;
    float peaceArea = 0.6f;
    float PowerInterval = 20.0f;
    bool isCooling = false;

    // The bar's segments for a maximum power (halves to even).
    static int Tiles(int maxPower, float interval);
    // The calm-to-hot tint at a fill.
    static engine::Color Tint(float fill, float peaceArea);

    void SetSubGun(const std::shared_ptr<SubGunObject>& sgo);
    void Reset();
    void Update() override;
    void Deserialize(const engine::Fields& f) override;
};

class GunsCoolDown : public engine::Component {
public:
    engine::Ref<widgets::Sprite> mask;
    engine::Ref<widgets::Sprite> full;
    engine::Ref<engine::GameObject> gunSight;
    engine::Ref<engine::GameObject> leftSightBorder, rightSightBorder;
    engine::Ref<widgets::Sprite> FrontDrop;
    engine::Ref<widgets::Label> cdTime;
    engine::Ref<engine::GameObject> tweenAlpha;  // blinking while cooling (enabled with its object)
    engine::Ref<widgets::Sprite> fullFx;
    engine::Ref<widgets::Sprite> deadIcon;
    // Where the empty look, the ready look and the seconds sit, taken when the icon is set up.
    engine::Ref<engine::Transform> maskTrans, fullTrans, cdTrans;
    bool lastCd = false;
    std::string iconName;

    // The icon name of a gun type and whether it is drawn mirrored.
    static std::string IconName(const std::string& gunType, bool flipFlag, bool& mirrored);

    void Init(CannonObject* cannon, engine::GameObject* sight, engine::GameObject* leftSight,
              engine::GameObject* rightSight);
    void Refresh(CannonObject* cannon);
    bool isAllowTorpedo(CannonObject* cannon) const;
    void Reset();
    void Deserialize(const engine::Fields& f) override;

private:
    void SetName(const std::string& name, bool flip);
};
