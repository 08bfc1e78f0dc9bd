#pragma once
// The scripted tutorial battle. For a new player (level 0) a lesson in steps
// against the server's scripted enemies: fire, lock on by sliding the screen,
// broadside, torpedo, the four movement buttons, capturing and holding a
// point. For players of level 1 and up a normal battle after one message,
// with the battle-level lessons from level 2 on. It talks through the HUD's
// guide texts and mission tip, freezes the world while a text waits, tells
// the server when a step is done and points at off-screen targets.
#include <functional>
#include <memory>
#include <string>

#include "battle/sim/BattleState.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/ButtonInterface.h"
#include "widgets/All.h"

class BatUISource;
class CameraFllow;
class PlayerController;
class RemoteWorld;
class ViewShipObj;
class ViewWorld;
namespace engine { class Camera; }

// What the tutorial needs of the battle controller above it.
struct BattleGuideHost {
    std::function<void(bool)> setGuidePause;
    std::function<RemoteWorld*()> remoteWorld;
    std::function<ViewWorld*()> viewWorld;
    std::function<engine::GameObject*()> arwCam;
    std::function<std::shared_ptr<ViewShipObj>()> guideEnemy;
};

class BattleGuide {
public:
    static constexpr int READY = 100, START = 99, ATTACK = 96, WAITCD = 102, WAITTARGET = 105, WAITTARGET2 = 106,
                         WAITANIM = 101, WAIT_ATTACK_THREE_FINISH = 12, WAITTURNBIRTH = 104, TURN = 97,
                         WAIT_TURN_FINISH = 10, WAIT_STOP_FINISH = 11, WAITBIRTH = 103, MOVE = 98, WAITSTOP = 107,
                         WAITFOOTHOLD = 93, WAITOVER = 94, FREE = 91, NONE = 89;
    static constexpr float turnKeepTime = 2.0f;
    // How long a fade waits for the server (the respawn, the capture point) before
    // the tutorial lets the player go on in free play.
    static constexpr float serverWaitLimit = 30.0f;
    static inline int guideStep = -1;

    BattleGuide(PlayerController* pc, BatUISource* bui, BattleGuideHost host, CameraFllow* camera);

    engine::Ref<PlayerController> pc;
    engine::Ref<BatUISource> bui;
    BattleGuideHost gb;
    engine::Ref<CameraFllow> camera;
    engine::Ref<engine::GameObject> mCam;
    std::weak_ptr<ViewShipObj> enemyShip;
    bool showArwMark = false;
    bool showFoothMark = false;
    int state = READY;
    int killCount = 0;
    int turnCount = 0;
    float turnKeepCount = 0.0f;
    std::weak_ptr<ViewShipObj> myShip;
    int curRebornTime = 0;
    float killWaitCount = 0.0f;
    std::function<void()> animCb;
    bool hasFire = false;
    bool hasTorpedo = false;
    float flipCount = -1.0f;
    bool hasFlip = false;
    int guideLevel = 0;
    bool isFirstExpGain = false;
    bool isFirstLevelUp = false;
    engine::Ref<engine::GameObject> moveArrow;
    // Seconds a fade has waited for the server.
    float serverWait = 0.0f;
    // Seconds the camera has been turned toward the capture point.
    float pointTurn = -1.0f;

    void StartGuide(const std::shared_ptr<ViewShipObj>& ship);
    void Update();
    void ProcGameOver();
    // The camera is turned toward the first capture point while the lesson sails there.
    bool LockFoothold() const;
    // The turn (radians, -pi..pi) from the camera's target angle to the first capture point.
    float GetTargetRad(float camTargetAngle) const;

    // The guide texts by number (1..11): text, button text.
    static const char* Text(int n);

private:
    float Dt() const;
    RemoteWorld* World() const { return gb.remoteWorld ? gb.remoteWorld() : nullptr; }
    ViewWorld* View() const { return gb.viewWorld ? gb.viewWorld() : nullptr; }
    void Pause(bool b) {
        if (gb.setGuidePause) gb.setGuidePause(b);
    }
    void Say(int n, std::function<void()> next, bool changeOnly, bool keepPanel, float delay,
             const std::string& button = "I got it.", bool icon = false, const std::string& iconName = "");
    void SetMissionTip(const char* text, float delay, bool showPb);
    void AttackGuide();
    void ShowFireButton();
    void AttackTest();
    void AttackOneOver();
    void LockOver(bool second);
    void TipOver();
    void AttackTwo();
    void AttackTwoOver();
    void ShowSlideRight();
    void TorpedoButton();
    void ShowSubFire();
    void AttackThreeOver();
    void FirstMoveText();
    void MovementLesson();
    void TurnTest();
    void CaptureText();
    void MoveToPoint();
    void WaitOver();
    void OpenFreeBattle();
    void ExpLesson(std::function<void()> next, bool keepPanel);
    void LevelLesson(bool followsExp);
    void FreeBattleTest();
    void PrepareFade(int nextState);
    void RunFade();
    void FinishFadeOut();
    void SetDark(float strength, bool enabled);
    void UpdateArrow();
    void ServerTimedOut();
    void AllowButtons(bool on);
    bool tipCleared_ = false;
};

// Turns its object toward a point each frame; an optional child arrow leans by the yaw.
class LookAtPos : public engine::Component {
public:
    engine::Vector3 lookPos;
    engine::Ref<engine::GameObject> downArw;
    float offsetDeg = 0.0f;
    void Update() override;
    void Deserialize(const engine::Fields& f) override;
};

// A flat arrow on the sea that turns to the main camera.
class ArrowLookCamera : public engine::Component {
public:
    void Update() override;
};

// The tutorial's tap icon: a release runs its action and hides it.
class GuideTouchBtn : public ButtonInterface {
public:
    engine::Ref<widgets::Sprite> GuideIcon;
    std::function<void()> GuideAction;
    engine::Ref<engine::GameObject> buttonFace;
    void procTouchUp(engine::GameObject* button) override;
    void SetAllowTouch(bool b);
    void Deserialize(const engine::Fields& f) override;
};
