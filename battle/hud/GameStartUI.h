#pragma once
// The opening of a battle: the map name and the mode's hint, a countdown while
// the battle panels fade in, then the start animation, after which aiming and
// the own label come on. A first escort or assault battle shows its two
// lessons first and opens the panels at once; a replay has its own variant.
#include <functional>
#include <string>
#include <vector>

#include "battle/hud/ResultData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"
#include "widgets/All.h"

class BatUISource;
class HudAnimation;

class GameStartUI : public engine::Component {
public:
    using AimSet = std::function<void(bool)>;
    engine::Ref<widgets::Panel> msgPanel, controlPanel, mapPanel;
    engine::Ref<widgets::Label> TimeLeft;
    engine::Ref<HudAnimation> StartAnim;
    std::vector<engine::Ref<widgets::Label>> startHint;
    engine::Ref<engine::GameObject> bottomPanel;
    engine::Ref<widgets::Widget> TopPanel;
    engine::Ref<widgets::Widget> torpedoWarning;
    engine::Ref<widgets::Widget> TopComp;
    engine::Ref<widgets::Label> mapName;
    float delayTime = 3.0f;
    engine::Ref<engine::GameObject> uipanel;
    AimSet aimset;
    engine::Ref<BatUISource> batUI;
    all_msg::TEAM_TYPE selfTeam = all_msg::TEAM_NEUTRAL;
    all_msg::GAME_MODE gameMode = all_msg::GM_TeamDeath;
    bool isPlaying = false;
    bool isAnimPlay = false;
    // Which opening ran ("countdown", "lesson", "replay"), for the demo and tests.
    std::string opening;
    int plays = 0;

    void PlayStart(all_msg::GAME_MODE mode, engine::GameObject* uiPanel, const std::string& map, AimSet aimSet,
                   all_msg::TEAM_TYPE team, BatUISource* bui, const std::vector<ResultDataPtr>& self,
                   const std::vector<ResultDataPtr>& emy);
    void PlayReplayStart(all_msg::GAME_MODE mode, engine::GameObject* uiPanel, const std::string& map, AimSet aimSet,
                         all_msg::TEAM_TYPE team, BatUISource* bui, const std::vector<ResultDataPtr>& self,
                         const std::vector<ResultDataPtr>& emy);
    void ShowPanel();
    void ShowPanelNoCount();
    void CountDownEnd();
    void ReplayCountDownEnd();
    // The battle is over while its lesson still waits for the player.
    void CloseLesson();
    // A kill notice comes up in the screen's middle while the opening still shows the map
    // name and the mode's hint there: they leave now, as they would once "START" has played.
    void GiveWayToNotice();
    // The link is gone: the opening stops where it stands, with no "START"
    // and no aiming or controls handed back.
    void Halt();
    void Update() override;
    void Deserialize(const engine::Fields& f) override;

private:
    void Open(all_msg::GAME_MODE mode, engine::GameObject* uiPanel, const std::string& map, AimSet aimSet,
              all_msg::TEAM_TYPE team, BatUISource* bui);
    void StartShowPanel();
    void ShowReplayPanel();
    void FadeIn(float delay, bool topComp);
    void FadeTitles();
    // The top bar's buttons while it is drawn at alpha 0: switched off with the
    // alpha, given back when it fades in (a replay keeps TopComp's off).
    void HoldTouches(widgets::Widget* w);
    void ReleaseTouches(bool topComp);
    std::vector<engine::Ref<widgets::BoxCollider>> heldTouches;
};
