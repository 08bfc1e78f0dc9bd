#include "battle/hud/BattleHud.h"

#include "battle/hud/ChooseShip.h"
#include "battle/hud/VoiceChatButtons.h"

#include "battle/view/BattleView.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/ViewComponents.h"
#include "core/MapInfo.h"
#include "core/PrefabManager.h"
#include "core/ShipDB.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "ui/ShellRegister.h"
#include "widgets/Register.h"

void RegisterBattleHudComponents(engine::ComponentRegistry& r) {
    widgets::RegisterWidgetComponents(r);
    RegisterShellComponents(r);
    RegisterBattleViewComponents(r);
    RegisterChooseShipComponents(r);
    r.Add<BatUISource>("BatUISource");
    r.Add<PlayerController>("PlayerController");
    r.Add<FireBtn>("FireBtn");
    r.Add<SubGunPower>("SubGunPower");
    r.Add<GunsCoolDown>("GunsCoolDown");
    r.Add<AutoRotation>("AutoRotation");
    r.Add<UIJoyStick>("UIJoyStick");
    r.Add<TargetFrameUI>("TargetFrameUI");
    r.Add<TorpedoWarning>("TorpedoWarning");
    r.Add<ShowDanger>("ShowDanger");
    r.Add<ShowDangerNumUI>("ShowDangerNumUI");
    r.Add<ShipUI>("ShipUI");
    r.Add<LifeBar>("LifeBar");
    r.Add<ShipUIMag>("ShipUIMag");
    r.Add<FollowObj>("FollowObj");
    r.Add<PlayerUI>("PlayerUI");
    r.Add<KillPanel>("KillPanel");
    r.Add<UIKillTip>("UIKillTip");
    r.Add<BattleMap>("BattleMap");
    r.Add<MiniMap>("MiniMap");
    r.Add<ResultItem>("ResultItem");
    r.Add<ScoreTotalPop>("ScoreTotalPop");
    r.Add<VoiceChatButtons>("VoiceChatButtons");
    r.Add<ItemScoreAdaptation>("ItemScoreAdaptation");
    r.Add<LikePop>("LikePop");
    r.Add<GameOverSocreBoard>("GameOverSocreBoard");
    r.Add<GameOverStage>("GameOverStage");
    r.Add<GameStartUI>("GameStartUI");
    r.Add<SettingBorder>("SettingBorder");
    r.Add<LookAtPos>("LookAtPos");
    r.Add<ArrowLookCamera>("ArrowLookCamera");
    r.Add<GuideTouchBtn>("GuideTouchBtn");
    r.Add<HudAnimation>("HudAnimation");
    if (!r.Has("CameraFllow")) r.Add<CameraFllow>("CameraFllow");
    if (!r.Has("PrefabManager")) r.Add<PrefabManager>("PrefabManager");  // the scene's pool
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

// The battle's object pool: the shells, effects, torpedo models and pickups the
// view takes by name. The common ones are made with the scene, before the first
// salvo, and idle ones are culled back to that count. A splash lasts 1.5 s and
// nearly every shell of a 16-ship battle ends in one, so some fifty are on the
// sea at once: fewer made with the scene would be made again mid-battle after
// every cull.
nlohmann::json BattlePool() {
    using nlohmann::json;
    json pools = json::array();
    for (const auto& [prefab, preload] : std::vector<std::pair<const char*, int>>{
             {"Bullet", 16}, {"APBullet", 8}, {"SmallBullet", 16}, {"BurnBullet", 4}, {"AirGunBullet", 8},
             {"DepthBomb", 4}, {"torpedoBullet", 6}, {"FX_Explosions", 8}, {"FX_Explosions_Big", 2},
             {"FX_Explosions_small", 8}, {"Explosion_2", 4}, {"Explosion_4", 6}, {"FX_Muzzle_Sparks", 12},
             {"FX_Muzzle_Sparks_small", 8}, {"ShockWaveWater", 4}, {"TorpedoSplash", 6}, {"FX_Water inwater", 56},
             {"torpedo", 4}, {"torpedoFriend", 4}, {"BomberBomb", 2}})
        pools.push_back({{"prefab", prefab}, {"preload", preload}});
    return {{"name", "PrefabManager"},
            {"components", {{{"type", "SpawnPool"}, {"fields", {{"pools", pools}}}}, {{"type", "PrefabManager"}}}}};
}

// The battle scene: the battle camera (with the blur it drives, the darkening
// of the tutorial's fades and its arrow camera), the capture camera over it,
// the ship parent with the label manager, the look (the sea with its waves,
// the mirror by quality level, the sun, the probe, the global shader state and
// the three looks chosen by the hour), the battle's object pool and the HUD's
// UI root.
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
          {{"type", "CameraFllow"}},
          // Off until a near explosion shakes the camera.
          {{"type", "TarnwickBlur"}, {"enabled", false}},
          // Off until the own ship sinks.
          {{"type", "GrayscaleEffect"}, {"enabled", false}},
          // Off until the tutorial fades the picture.
          {{"type", "FlipDark"}, {"enabled", false}}}},
        {"children",
         {{{"name", "ArrowCamera"},
           {"active", false},
           {"components", {{{"type", "Camera"}, {"fields", {{"fieldOfView", 35}, {"depth", 2}, {"cullingMask", 0}}}}}},
           {"children",
            {{{"name", "arrow"},
              {"position", {0, 6.5, 20}},
              {"components", {{{"type", "LookAtPos"}}}}}}}}}}};
    const json ships = {{"name", "ShipObjects"}, {"components", {{{"type", "ShipUIMag"}}}}};
    const json hud = {{"name", "UI Root"}, {"template", "Prefab/BatUI"}};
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
    return {{"name", name}, {"objects", {camera, mask, ships, look, BattlePool(), hud}}};
}

}  // namespace

engine::GameObject* PlaceBattlePool() {
    static const auto pool = engine::Template::FromJson(BattlePool(), "battle pool");
    return pool ? pool->Instantiate() : nullptr;
}

void RegisterBattleScenes() {
    using nlohmann::json;
    // The scene's components are the view's and the HUD's: known before a battle scene loads.
    RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
    std::vector<int> ids = {1};
    if (ShipDB::maps)
        for (const auto& m : *ShipDB::maps)
            if (m) ids.push_back(m->id);
    for (int id : ids) {
        const std::string name = "battelSea_" + std::to_string(id);
        engine::SceneManager::RegisterScene(name, BattleScene(name));
    }
}
