#pragma once
// Where the action is: the lock frame over the locked enemy (its pulsing
// lock progress also scales gun spread and aim lead), the threat ring of
// incoming torpedoes and planes, the hit and terrain warnings, a floating
// damage number, and the widget set of a capture point's screen marker.
#include <functional>
#include <string>
#include <vector>

#include "battle/view/ViewCommon.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "widgets/All.h"

class TargetFrameUI : public LockFrame {
public:
    engine::Ref<widgets::Sprite> anim;       // the frame itself
    engine::Ref<widgets::Sprite> highLight;  // lock complete
    engine::Ref<widgets::Sprite> center;     // hit mark
    bool lockShip = false;
    float targetedTime = 0.3f;
    float targetedDisTime = 0.2f;
    engine::Ref<engine::GameObject> go;  // the UI root above the frame
    engine::Ref<engine::Camera> cam;     // the UI camera under that root
    float tweenTime = 1.0f;
    float tweenCount = 0.0f;
    bool tweenDir = true;
    engine::Color tempC{1.0f, 0.5f, 0.0f, 1.0f};

    // The pulse value 0..1 (a triangle wave of period 2 tweenTime).
    float tweenLerp() const;
    float GetTrueLerp() const override;
    bool IsLocked() const override { return lockShip; }
    engine::Color FrameColor() const override;

    void Init() override;
    void SetPosition(engine::Vector3 scrPos) override;
    void FindTarget(bool isFriend) override;
    void LostTarget() override;
    void ResetTargetFrame() override;
    void TargetEnemy(int gunType, bool criticHit) override;

    void Update() override;
    void Deserialize(const engine::Fields& f) override;

    // The pulse for a given time into a half-period and direction (the rule of the frame).
    static float Pulse(float count, float time, bool dir);
    static float TrueLerp(float pulse);
};

class TorpedoWarning : public ThreatRing {
public:
    static constexpr const char* torpedoIconName = "torpedo_hint";
    static constexpr const char* planeIconName = "ft_cd";
    enum Sector { FRONT, BACK, LEFT, RIGHT, LEFT_FRONT, LEFT_BACK, RIGHT_FRONT, RIGHT_BACK, SECTORS };

    int highDangerNum = 5;
    engine::Ref<widgets::Widget> torpedoWidget;
    engine::Ref<widgets::Sprite> frontDrop, frontIcon;
    engine::Ref<widgets::Sprite> backDrop, backIcon;
    engine::Ref<widgets::Sprite> leftDrop, leftIcon;
    engine::Ref<widgets::Sprite> rightDrop, rightIcon;
    engine::Ref<widgets::Sprite> leftFrontDrop, leftFrontIcon;
    engine::Ref<widgets::Sprite> leftBackDrop, leftBackIcon;
    engine::Ref<widgets::Sprite> rightFrontDrop, rightFrontIcon;
    engine::Ref<widgets::Sprite> rightBackDrop, rightBackIcon;
    std::function<void(const std::string&, bool)> warningAction;

    // The sector of a threat angle in degrees (0 ahead, negative left).
    static Sector SectorOf(float a);
    // A sector's drop and icon (s one of Sector).
    engine::Ref<widgets::Sprite>& Drop(int s);
    engine::Ref<widgets::Sprite>& Icon(int s);

    void Init(std::function<void(const std::string&, bool)> cb) { warningAction = std::move(cb); }
    void SetRingAlpha(float a) override;
    void RefreshTorpedoWarning(const std::vector<float>& warningAngs) override;
    void RefreshPlaneWarning(const std::vector<float>& planeAngs) override;
    void Deserialize(const engine::Fields& f) override;

private:
    void Mark(const std::vector<float>& angs, const char* icon, bool clearOthers);
};

class ShowDanger : public engine::Component {
public:
    engine::Ref<widgets::Widget> alpha;   // hit flash overlay (alpha 1: clear)
    engine::Ref<widgets::Widget> arrow;   // toward the attacker
    engine::Ref<widgets::Widget> teArrow;  // toward the wall ahead
    engine::Ref<widgets::Sprite> teIcon;
    bool isShow = false;

    void Show(float ang, float hpLerp, int type);
    void ShowDark();
    void ShowTerrainArrow(float ang);
    void CloseTerrainArrow();
    void Show2() { isShow = true; }
    void FinishRevers() { isShow = false; }
    void FinishForward() {}
    void disArrow() {}
    void Deserialize(const engine::Fields& f) override;
};

class ShowDangerNumUI : public engine::Component {
public:
    engine::Ref<widgets::Label> dangerNum;
    engine::Ref<widgets::TweenAlpha> ta;  // the template's fade, when it has one
    float tempTime = 0.0f;
    float offsetHight = 0.0f;

    void Init(int n, engine::Vector2 pos);
    void Dis();
    void FixedUpdate() override;
    void Deserialize(const engine::Fields& f) override;
};

