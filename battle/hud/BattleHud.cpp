#include "battle/hud/BattleHud.h"

#include <cstdio>

#include "core/StandInLog.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/PlayerViewObject.h"
#include "battle/view/BattleView.h"
#include "battle/view/ViewComponents.h"
#include "core/GameCoreSeam.h"
#include "core/MapInfo.h"
#include "core/Outlog.h"
#include "core/ShipDB.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {
void Rec(const std::string& name, const std::string& detail = {}) { StandInLog::Get().Add(name, detail); }
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// --- result rows -------------------------------------------------------------------

ResultData::ResultData(const PhysicsShipObj& ship, int winnerMvp, int loserMvp,
                       const all_msg::PB_WS_SC_PlayerScore* s, all_msg::GAME_MODE m, const std::string& map)
    : id(ship.GetId()), team(ship.GetTeamId()), shipId(ship.GetShipId()), name(ship.GetNickName()),
      legion(ship.GetLegion()), killNum(ship.GetKillCount()), deadNum(ship.GetDeadCount()), mode(m), mapName(map) {
    isMvp = static_cast<int64_t>(id) == winnerMvp || static_cast<int64_t>(id) == loserMvp;
    if (s) {
        hasScore = true;
        mvpScore = s->mvp_score();
        killNum = static_cast<int>(s->kill_cnt());
        deadNum = static_cast<int>(s->dead_cnt());
        score = static_cast<int>(s->mvp_score());
    }
}

void ResultData::AddToLike(int likeId) {
    for (int v : toLike)
        if (v == likeId) return;
    toLike.push_back(likeId);
}

void ResultData::AddByLike(int likeId) {
    for (int v : byLike)
        if (v == likeId) return;
    byLike.push_back(likeId);
}

void ScoreTotalPop::ShowOnReplay(const std::vector<ResultDataPtr>& own, const std::vector<ResultDataPtr>& other,
                                 int ownScore, int otherScore, int seconds) {
    Rec("ScoreTotalPop::ShowOnReplay", std::to_string(own.size()) + "+" + std::to_string(other.size()) + " rows " +
                                           std::to_string(ownScore) + ":" + std::to_string(otherScore) + " " +
                                           std::to_string(seconds) + "s");
}

// --- HUD panels ------------------------------------------------------------------------

void BattleMap::InitBattleMap(const std::vector<std::shared_ptr<ViewShipObj>>& ships, const PhysicsShipObj* own,
                              all_msg::TEAM_TYPE team, const MapInfo* map, all_msg::GAME_MODE mode, bool replay) {
    (void)own;
    (void)team;
    (void)mode;
    shown = true;
    shipMarks = static_cast<int>(ships.size());
    Rec("BattleMap::InitBattleMap", std::to_string(ships.size()) + " ships map " +
                                        (map ? std::to_string(map->id) : std::string("none")) +
                                        (replay ? " replay" : ""));
}
void BattleMap::UpdateBattleMap() {}
void BattleMap::UpdateReplayBattleMap(bool recordMode) { (void)recordMode; }

void KillPanel::ShowPLHit(int n) {
    planeKills += n;
    Rec("KillPanel::ShowPLHit", std::to_string(planeKills));
}

void GameStartUI::PlayStart(all_msg::GAME_MODE mode, engine::GameObject* shipPanel, const std::string& mapName,
                            Done done, all_msg::TEAM_TYPE team, const std::vector<ResultDataPtr>& own,
                            const std::vector<ResultDataPtr>& enemy) {
    (void)shipPanel;
    (void)team;
    Rec("GameStartUI::PlayStart", std::to_string(mode) + " " + mapName + " " + std::to_string(own.size()) + "v" +
                                      std::to_string(enemy.size()));
    if (done) done(true);
}
void GameStartUI::PlayReplayStart(all_msg::GAME_MODE mode, engine::GameObject* shipPanel,
                                  const std::string& mapName, Done done, all_msg::TEAM_TYPE team,
                                  const std::vector<ResultDataPtr>& own, const std::vector<ResultDataPtr>& enemy) {
    (void)shipPanel;
    (void)team;
    Rec("GameStartUI::PlayReplayStart", std::to_string(mode) + " " + mapName + " " + std::to_string(own.size()) +
                                            "v" + std::to_string(enemy.size()));
    if (done) done(true);
}

// --- HUD hub ------------------------------------------------------------------------

void BatUISource::Start() {
    root = &gameObject();
    // The camera that shows the loading screen's capture over the battle until the mask goes.
    if (!maskCamera) maskCamera = engine::GameObject::Find("MaskCamera");
    FlowSeam::StartBattle(&gameObject(), &gameObject(), &gameObject());
}
void BatUISource::OnDestroy() {
    if (root == &gameObject()) root = nullptr;
}
void BatUISource::AddKillTip(const std::string& killer, const std::string& victim) {
    killTips.push_back(killer + " > " + victim);
    Rec("BatUISource::AddKillTip", killer + " > " + victim);
}
void BatUISource::DisMaskBg(std::function<void()> callback) {
    Rec("BatUISource::DisMaskBg");
    engine::Ref<BatUISource> self(this);
    Invoke(
        [self, callback = std::move(callback)] {
            if (callback) callback();
            BatUISource* hud = self.get();
            if (!hud || !hud->maskCamera) return;
            // Once: the capture is dropped and the mask camera hidden.
            FlowSeam::DestoryShoot();
            if (engine::GameObject* cam = hud->maskCamera.get()) cam->SetActive(false);
            hud->maskCamera = nullptr;
        },
        1.0f);
}
void BatUISource::DisResulte() { Rec("BatUISource::DisResulte"); }
void BatUISource::DisUI() { Rec("BatUISource::DisUI"); }
void BatUISource::InitFoothUI(const std::shared_ptr<FootholdObj>& point, all_msg::TEAM_TYPE team) {
    (void)point;
    (void)team;
    Rec("BatUISource::InitFoothUI");
}
void BatUISource::InitAssaultPointUI(const std::shared_ptr<AssaultPointObj>& point, all_msg::TEAM_TYPE team) {
    (void)point;
    (void)team;
    Rec("BatUISource::InitAssaultPointUI");
}
void BatUISource::InitEscortUI(const std::shared_ptr<PhysicsPayloadObj>& payload, all_msg::TEAM_TYPE team) {
    (void)team;
    Rec("BatUISource::InitEscortUI", payload ? "payload" : "none");
}
void BatUISource::PreloadAtlas() { Rec("BatUISource::PreloadAtlas"); }
void BatUISource::SetBattleMode(all_msg::GAME_MODE mode) { Rec("BatUISource::SetBattleMode", std::to_string(mode)); }
void BatUISource::SetIsReplay() { isReplay = true; Rec("BatUISource::SetIsReplay"); }
void BatUISource::SetRegion(const std::string& region) { Rec("BatUISource::SetRegion", region); }
void BatUISource::SetSideHintText(const std::string& key, bool force) {
    (void)force;
    Rec("BatUISource::SetSideHintText", key);
}
void BatUISource::ShowDangerUI(float angle, float hpRatio, all_msg::GUN_TYPE type) {
    Rec("BatUISource::ShowDangerUI", Num(angle) + " hp " + Num(hpRatio) + " type " + std::to_string(type));
}
void BatUISource::ShowEnemyHit(int others, int subGuns, int torpedoes, int planes, int depthBombs) {
    Rec("BatUISource::ShowEnemyHit", std::to_string(others) + "," + std::to_string(subGuns) + "," +
                                         std::to_string(torpedoes) + "," + std::to_string(planes) + "," +
                                         std::to_string(depthBombs));
}
void BatUISource::ShowFinalFoothUI(const all_msg::PB_WS_SC_GameOver& over) {
    (void)over;
    Rec("BatUISource::ShowFinalFoothUI");
}
void BatUISource::ShowFinalEscortUI() { Rec("BatUISource::ShowFinalEscortUI"); }
void BatUISource::ShowGameOverState() { Rec("BatUISource::ShowGameOverState"); }
void BatUISource::CloseGameOverState() { Rec("BatUISource::CloseGameOverState"); }
void BatUISource::ShowGameOverUI(int own, int enemy, float delay) {
    (void)delay;
    Rec("BatUISource::ShowGameOverUI", std::to_string(own) + ":" + std::to_string(enemy));
}
void BatUISource::CloseGameOverUI() { Rec("BatUISource::CloseGameOverUI"); }
void BatUISource::ShowKillAch(const std::string& text) { Rec("BatUISource::ShowKillAch", text); }
void BatUISource::ShowAllKIll(const std::string& text) { Rec("BatUISource::ShowAllKIll", text); }
void BatUISource::ShowKillName(const std::string& victim, int rate, int reward) {
    Rec("BatUISource::ShowKillName", victim + " " + std::to_string(rate) + " " + std::to_string(reward));
}
void BatUISource::ShowMsgHint(const std::string& text, bool noSound) {
    (void)noSound;
    Rec("BatUISource::ShowMsgHint", text);
}
void BatUISource::ShowPlayerHit(int hp) {
    if (hp > 0) Rec("BatUISource::ShowPlayerHit", std::to_string(hp));
}
void BatUISource::ShowResult(const std::vector<ResultDataPtr>& own, const std::vector<ResultDataPtr>& enemy,
                             int ownScore, int enemyScore, bool final, const BattleResulteRes* res, bool fade,
                             int seconds) {
    (void)res;
    (void)fade;
    if (final) {
        finalBoardShown = true;
        finalOwnScore = ownScore;
        finalEnemyScore = enemyScore;
    }
    Rec("BatUISource::ShowResult", std::to_string(own.size()) + "+" + std::to_string(enemy.size()) + " rows " +
                                       std::to_string(ownScore) + ":" + std::to_string(enemyScore) +
                                       (final ? " final " : " ") + std::to_string(seconds) + "s");
}
void BatUISource::ShowTerrainWarning(float angle) {
    if (!terrainWarning) Rec("BatUISource::ShowTerrainWarning", Num(angle));
    terrainWarning = true;
}
void BatUISource::CloseTerrainWarning() { terrainWarning = false; }
void BatUISource::StartGameOverStage(const std::vector<std::shared_ptr<ViewShipObj>>& ships, int mvpShipId,
                                     const std::string& mvpName, const std::string& mvpLegion,
                                     std::function<void()> done) {
    std::string ids;
    for (const auto& s : ships) ids += (ids.empty() ? "" : ",") + std::to_string(s ? s->GetId() : 0);
    Rec("BatUISource::StartGameOverStage",
        "[" + ids + "] mvp ship " + std::to_string(mvpShipId) + " " + mvpName + " " + mvpLegion);
    if (done) done();
}
void BatUISource::UpdateFoothUI() {}
void BatUISource::UpdateAssaultPointUI() {}
void BatUISource::UpdateEscortUI(float x, float y, float z) {
    // Every frame: kept as the latest position, not as log entries.
    escortPos[0] = x;
    escortPos[1] = y;
    escortPos[2] = z;
    ++escortUpdates;
}
void BatUISource::UpdateUI(int remaining, int ownScore, int enemyScore, bool fireAllowed, int reBorn,
                           int captainLevel, int kills, int deaths, int assists, int ownTeamKills,
                           int enemyTeamKills) {
    (void)fireAllowed;
    (void)reBorn;
    (void)captainLevel;
    (void)deaths;
    (void)assists;
    shownRemaining = remaining;
    shownOwnScore = ownScore;
    shownEnemyScore = enemyScore;
    shownKills = kills;
    shownOwnTeamKills = ownTeamKills;
    shownEnemyTeamKills = enemyTeamKills;
}

// --- controls --------------------------------------------------------------------------

void SubGunPower::Reset() { Rec("SubGunPower::Reset"); }

void PlayerController::CheckSpecialSkillCanHit(const Weapon* weapon, const std::string& skill, bool canHit) {
    (void)weapon;
    (void)skill;
    (void)canHit;
}
float PlayerController::GetCameraViewMove(float dt) {
    (void)dt;
    if (paused) return 0.0f;
    const float m = pendingDrag;
    pendingDrag = 0.0f;
    return m;
}
all_msg::PB_WS_UserCmd PlayerController::GetUserCmd(const PhysicsShipObj* own, float cameraAngle) {
    (void)own;
    all_msg::PB_WS_UserCmd cmd;
    cmd.set_mode(all_msg::USERCMD_MODE_1);
    cmd.set_forward(throttle);
    cmd.set_turn(steer);
    cmd.set_view_cmd(PlayerViewObject::viewAng2Cmd(PlayerViewObject::wrapRadianToPNPI(cameraAngle)));
    return cmd;
}
void PlayerController::Init(std::function<void(const std::string&)> skill,
                            std::function<void(const std::string&)> release, const std::shared_ptr<ViewShipObj>& own) {
    (void)skill;
    (void)release;
    Rec("PlayerController::Init", own ? std::to_string(own->GetId()) : "none");
}
void PlayerController::Reset() { Rec("PlayerController::Reset"); }
void PlayerController::SetJoyStickEnable(bool b) {
    joystick = b;
    Rec("PlayerController::SetJoyStickEnable", b ? "true" : "false");
}
void PlayerController::SetPause(bool b) {
    paused = b;
    Rec("PlayerController::SetPause", b ? "true" : "false");
}
void PlayerController::SetSubGun(int subGun) { Rec("PlayerController::SetSubGun", std::to_string(subGun)); }
void PlayerController::ShowTouchHint() {}
void PlayerController::DisTouchHint() {}
void PlayerController::UpdateHelm(float speedRatio, float maxSpeed) {
    (void)speedRatio;
    (void)maxSpeed;
}
void PlayerController::InitArrowSpeed(float speedRatio, float maxSpeed) {
    Rec("PlayerController::InitArrowSpeed", Num(speedRatio) + " " + Num(maxSpeed));
}
void PlayerController::UpdateSpeedFillAmount(const std::shared_ptr<ViewShipObj>& own) { (void)own; }

// --- chat and tutorial -------------------------------------------------------------------

void BattleChatRoom::AddChat(const all_msg::PB_WS_ChatMsg& msg) {
    lines.push_back(std::to_string(msg.player_id()) + " : " + msg.msg());
    Rec("BattleChatRoom::AddChat", lines.back());
    if (showCurrentMsg) showCurrentMsg(msg.player_id(), msg.msg());
}
void BattleChatRoom::AddLeaveMsg(const all_msg::PB_WS_PlayerLeave& msg) {
    for (uint32_t id : leavePlayerIds)
        if (id == msg.player_id()) return;
    leavePlayerIds.push_back(msg.player_id());
    Rec("BattleChatRoom::AddLeaveMsg", std::to_string(msg.player_id()));
}
void BattleChatRoom::InputAgent(void* input, std::function<void(uint32_t, const std::string&)> show) {
    (void)input;
    showCurrentMsg = std::move(show);
}

BattleGuide::BattleGuide(GameBattle* battle, BatUISource* hud, CameraFllow* cam, int playerLevel)
    : level(playerLevel) {
    (void)battle;
    (void)hud;
    (void)cam;
    Rec("BattleGuide::BattleGuide", std::to_string(playerLevel));
}
float BattleGuide::GetTargetRad(float camTargetAngle) const {
    (void)camTargetAngle;
    return 0.0f;
}
void BattleGuide::ProcGameOver() {}
void BattleGuide::StartGuide(const std::shared_ptr<ViewShipObj>& own) {
    if (started) return;
    started = true;
    Rec("BattleGuide::StartGuide", own ? std::to_string(own->GetId()) : "none");
}
void BattleGuide::Update() {}

// --- registration ----------------------------------------------------------------------

void RegisterBattleStandInComponents(engine::ComponentRegistry& registry) {
    registry.Add<BatUISource>("BatUISource");
    registry.Add<PlayerController>("PlayerController");
    registry.Add<CameraFllow>("CameraFllow");
}

namespace {

// One time-of-day look of a battle scene: sea, sky, sun and fog.
nlohmann::json Look(int i, std::vector<float> lightDir, std::vector<float> fog, std::vector<float> light,
                    float intensity, std::vector<float> ambient) {
    return {{"waterMat", "Materials/BattleOcean" + std::to_string(i)},
            {"skyMat", "Materials/BattleSky" + std::to_string(i)},
            {"lightDir", lightDir},
            {"fogColor", fog},
            {"lightColor", light},
            {"lightIntensity", intensity},
            {"ambientColor", ambient}};
}

// The battle scene: the HUD, the controls and the battle camera on one object
// (with the blur it drives and the capture camera over it), then the look:
// the sea with its waves, the mirror by quality level, the sun, the probe, the
// global shader state and the three looks chosen by the hour.
nlohmann::json BattleScene(const std::string& name) {
    using nlohmann::json;
    constexpr int kWaterLayer = 4;  // the mirror's camera leaves it out
    const json looks = json::array({
        Look(0, {50, 150, 0}, {0.66f, 0.76f, 0.86f, 1}, {1, 0.97f, 0.9f, 1}, 1.1f, {0.48f, 0.52f, 0.6f, 1}),
        Look(1, {35, 220, 0}, {0.1f, 0.13f, 0.2f, 1}, {0.55f, 0.62f, 0.8f, 1}, 0.5f, {0.16f, 0.18f, 0.26f, 1}),
        Look(2, {15, 250, 0}, {0.82f, 0.62f, 0.48f, 1}, {1, 0.72f, 0.5f, 1}, 0.9f, {0.46f, 0.38f, 0.34f, 1}),
    });
    const json camera = {
        {"name", "BattleUI"},
        {"tag", "MainCamera"},
        {"components",
         {{{"type", "Camera"}, {"fields", {{"fieldOfView", 35}, {"farClipPlane", 1000}}}},
          {{"type", "PlayerController"}},
          {{"type", "CameraFllow"}},
          // Off until a near explosion shakes the camera.
          {{"type", "TarnwickBlur"}, {"enabled", false}},
          {{"type", "BatUISource"}}}}};
    const json mask = {
        {"name", "MaskCamera"},
        {"components",
         {{{"type", "Camera"}, {"fields", {{"depth", 10}, {"clearFlags", 4}, {"cullingMask", 0}}}},
          {{"type", "ScreenShootCamera"}}}}};
    const json look = {
        {"name", "BattleLook"},
        {"components",
         {{{"type", "SceneChange"},
           {"fields",
            {{"waterRender", "Sea"},
             {"probe", "Reflection Probe"},
             {"DirLight", "Directional Light"},
             {"sceneOps", looks}}}},
          {{"type", "GlobalShader"}},
          {{"type", "LightSet"}, {"fields", {{"DirLight", "Directional Light"}}}}}},
        {"children",
         {{{"name", "Sea"},
           {"layer", kWaterLayer},
           {"components",
            {{{"type", "Renderer"}, {"fields", {{"material", "Materials/BattleOcean"}}}},
             {{"type", "TarnwickWater"},
              {"fields",
               {{"render", "Sea"},
                {"probe", "Reflection Probe"},
                {"flowSpeed", 0.1},
                {"waveScale", 0.5},
                {"flowDirection", 180}}}}}}},
          // The near mirror: its material and texture size follow the engine's quality level.
          {{"name", "SeaReflex"},
           {"layer", kWaterLayer},
           {"position", {0, 0.02, 0}},
           {"components",
            {{{"type", "Renderer"}, {"fields", {{"material", "Materials/BattleMirror"}}}},
             {{"type", "QualityWater"},
              {"fields",
               {{"GIReflex", "GIReflex"},
                {"HighQualityMaterial", "Materials/BattleMirror"},
                {"LowQualityMaterial", "Materials/BattleMirrorLow"}}}},
             {{"type", "TarnwickReflection"}, {"fields", {{"m_TextureSize", 256}}}}}}},
          {{"name", "GIReflex"},
           {"layer", kWaterLayer},
           {"components", {{{"type", "Renderer"}, {"fields", {{"material", "Materials/BattleGIReflex"}}}}}}},
          {{"name", "Directional Light"},
           {"rotation", {50, 150, 0}},
           {"components", {{{"type", "Light"}}}}},
          {{"name", "Reflection Probe"}, {"active", false}, {"components", {{{"type", "ReflectionProbe"}}}}}}}};
    return {{"name", name}, {"objects", {camera, mask, look}}};
}

}  // namespace

void RegisterBattleStandInScenes() {
    using nlohmann::json;
    // The look's components are the view's: known before a battle scene loads.
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    std::vector<int> ids = {1};
    if (ShipDB::maps)
        for (const auto& m : *ShipDB::maps)
            if (m) ids.push_back(m->id);
    for (int id : ids) {
        const std::string name = "battelSea_" + std::to_string(id);
        engine::SceneManager::RegisterScene(name, BattleScene(name));
    }
    engine::SceneManager::RegisterScene("ChooseShip", json{{"objects", json::array()}});
}
