#pragma once
// The end of a battle before its score board: the victory, defeat or draw
// board seen through its own camera, and the MVP stage that lines up the
// winning side's ships on pedestals with the MVP's name and legion.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "widgets/All.h"

class FlipDark;
class HudAnimation;
class TarnwickBlur;
class ViewShipObj;

// The field of view of a camera made for base at the reference aspect, on this screen.
float AspectFov(float base);

class GameOverSocreBoard : public engine::Component {
public:
    static constexpr float defaultBoardFov = 21.0f;
    engine::Ref<engine::Camera> boardCam;
    engine::Ref<engine::GameObject> anim;
    // The outcome shown last: "Victory", "Fail" or "Draw".
    std::string outcome;

    void SetGameOver(int selfScore, int emyScore, float delay);
    void CloseGameOver();
    void Deserialize(const engine::Fields& f) override;
};

struct ShipStageOp {
    engine::Ref<engine::GameObject> ship;
    engine::Ref<widgets::Label> shipName;
    engine::Ref<widgets::Label> shipClanName;
};

class GameOverStage : public engine::Component {
public:
    std::vector<ShipStageOp> shipStage;
    engine::Ref<engine::Camera> stageCamera;
    engine::Ref<widgets::Sprite> mvpIcon;
    engine::Ref<engine::GameObject> mvpStage;
    engine::Ref<HudAnimation> showAnim;
    engine::Ref<TarnwickBlur> blurCam;
    engine::Ref<FlipDark> flipDark;
    engine::Ref<widgets::Label> mvpName;
    int mvpTitleLength = 650;
    int mvpClanLength = 800;
    int baseFov = 60;
    std::function<void()> finishCallBack;
    // The show's end ran (a second end cue does nothing).
    bool finished = false;
    bool started = false;

    void StartGameOverStage(const std::vector<std::shared_ptr<ViewShipObj>>& ships, int mvpId, const std::string& mvpname,
                            const std::string& mvpClanName, widgets::Label* mvptitle, widgets::Label* mvp,
                            widgets::Label* mvpclan, std::function<void()> cb);
    void ShowMVPShip();
    void CloseMVPLabel();
    void FinishShow();
    void SetBlur(bool enable);
    void Deserialize(const engine::Fields& f) override;
};
