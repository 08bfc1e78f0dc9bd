#pragma once
// Steering: the wheel (the turn set from the touch's angle around the hub,
// forward rising while the power is on) or four arrow buttons (one step per
// simulation frame while a button is held) with the speed bar, the wheel's
// dial that turns toward its target in one second, and an on-screen
// joystick a scene may carry.
#include <functional>
#include <vector>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"
#include "widgets/All.h"
#include "widgets/All.h"

class AutoRotation : public engine::Component {
public:
    float toAngle = 0.0f;
    float curAngle = 0.0f;
    float speed = 0.0f;
    engine::Ref<widgets::Sprite> arrow;
    float stepAngle = 0.0f;

    void Reset(widgets::Sprite* arrow, float stepAngle);
    void SetAngle(float angle);
    int GetAngle() const { return static_cast<int>(curAngle); }
    void SetSpeed(float s) { speed = s; }
    // One frame of the turn (dt seconds).
    void Step(float dt);
    void Update() override;
};

class HelmController {
public:
    static constexpr int MAX_GEARS = 5;
    static constexpr float MAX_ANGLE = 8.0f;
    static constexpr int ARRWO_ROTATE = 42;
    static constexpr float arrowArea = 130.0f;
    static constexpr const char* helmControl = "helmControl";
    static constexpr const char* powers = "power";
    static constexpr int width = 960;
    static constexpr float MAXSHIPSPEED = 12.0f;

    engine::Ref<widgets::Sprite> arrow;
    engine::Ref<widgets::Sprite> arrowBorder;
    engine::Ref<widgets::Sprite> center;
    engine::Ref<widgets::Sprite> power;
    engine::Ref<widgets::Sprite> powerLight;
    engine::Ref<widgets::Sprite> helmSprite;
    engine::Ref<widgets::Sprite> tip;
    int btnX = 0;
    int btnY = 0;
    bool isPower = false;
    bool allowDrag = false;
    engine::Ref<engine::GameObject> dragHint;
    engine::Ref<AutoRotation> hRotation;
    std::function<void()> action;

    HelmController() = default;
    HelmController(engine::GameObject* panel, engine::GameObject* dragHint, std::function<void()> firstTouch);
    virtual ~HelmController() = default;

    // The turn of a touch at `offset` from the wheel's centre (screen axes, y up).
    static int TurnOf(engine::Vector2 offset);

    virtual void Reset();
    virtual void KeyUp(engine::GameObject* obj);
    virtual void KeyDown(engine::GameObject* obj);
    virtual void SetPower(bool b);
    virtual void ResetNotStop();
    virtual void SetAllowDrag(bool b);
    virtual void procDrag(engine::GameObject* obj, engine::Vector2 delta);
    virtual void Update(float speedFraction, float maxSpeed);
    virtual int GetArwState() const { return 0; }
    virtual void ChangeSpeed(float speedFraction, float maxSpeed, bool force);

    void FillCmd(all_msg::PB_WS_UserCmd& cmd) const;
    bool IsPower() const { return isPower; }
    int GetBtnX() const { return btnX; }
    void ClearAction() { action = nullptr; }
    void StopTurn();
    void Stop() { btnY = std::max(btnY - 1, 0); }
    void Forward() { btnY = std::min(btnY + 1, MAX_GEARS); }

protected:
    void FadePointer(bool in);
    // The wheel aimed at the finger that touches it now.
    void AimAtTouch();
};

class ArrowController : public HelmController {
public:
    enum State { FREE = 0, LEFT = 1, RIGHT = 2, UP = 3, DOWN = 4 };
    engine::Ref<widgets::Sprite> move, stop, left, right;
    engine::Ref<widgets::Sprite> speed;
    engine::Ref<widgets::Sprite> speedBorder;
    int speedBorderheight = 300;
    int state = FREE;
    // The arrows whose fingers are down, in the order they landed: a finger
    // lifted from one hands the rudder back to the one still held.
    std::vector<int> held;

    ArrowController(engine::GameObject* panel, std::function<void()> firstTouch);

    // Height in pixels of a speed fraction on the bar (halves to even).
    static int BarHeight(float x, int full);

    void Reset() override;
    void KeyUp(engine::GameObject* obj) override;
    void KeyDown(engine::GameObject* obj) override;
    void SetPower(bool b) override { isPower = b; }
    void ResetNotStop() override;
    void SetAllowDrag(bool) override {}
    void procDrag(engine::GameObject*, engine::Vector2) override {}
    void Update(float speedFraction, float maxSpeed) override;
    int GetArwState() const override { return state; }
    void ChangeSpeed(float speedFraction, float maxSpeed, bool force) override;
};

class UIJoyStick : public engine::Component, public widgets::TouchHandler {
public:
    bool onlyShowWhenUse = true;
    bool staticJoystick = false;
    float halfRadius = 150.0f;
    engine::Ref<widgets::Sprite> backButton;
    engine::Ref<widgets::Sprite> frontButton;
    float AxisX = 0.0f;
    float AxisY = 0.0f;
    engine::Vector2 originBackPos{0, 0};

    engine::Vector2 GetAxis() const { return {AxisX, AxisY}; }
    static engine::Vector2 GetAxisCord(float x, float y);
    void ResetJoystick();
    // The touch at `uiPos` (the UI's local space of the joystick) moves the stick.
    void Apply(engine::Vector3 uiPos);

    void Start() override { ResetJoystick(); }
    void OnEnable() override { ResetJoystick(); }
    void OnPress(bool pressed) override;
    void OnDragStart() override;
    void OnDrag(engine::Vector2 delta) override;
    void OnDragEnd() override;
    void Deserialize(const engine::Fields& f) override;

private:
    engine::Vector3 TouchPos() const;
};
