#pragma once
// The own ship's label in the HUD's bottom centre: the ship label without
// billboard, distance rules or depth sorting, plus a row of cool-down cells
// (one per gun group, spacers between groups), the battle-experience bar
// that climbs level by level, and the torpedo aim marker lying on the water.
#include <memory>
#include <string>
#include <vector>

#include "battle/hud/ShipLabels.h"
#include "battle/hud/SkillButtons.h"
#include "engine/Math.h"
#include "widgets/All.h"

class HudAnimation;

class PlayerUI : public ShipUI {
public:
    static constexpr const char* sightName = "gunSight";
    static constexpr const char* torpedoName = "TorpedoCenter";

    engine::Ref<engine::Transform> TorpedoCenter;
    engine::Ref<widgets::Grid> grid;
    engine::Ref<widgets::Sprite> expBar;
    engine::Ref<HudAnimation> levelUpFx;
    engine::Ref<engine::GameObject> expUpFx;
    float ExpUpSpeed = 1.0f;
    int curLevel = 1;
    int toLevel = 1;
    float curExp = 0.0f;
    float toExp = 1.0f;
    bool firstLevelExpUpdate = true;
    int maxWidth = 540;
    int minCellWidth = 60;
    int maxCellWidth = 80;
    float lastUpdateTime = 0.0f;
    engine::Vector3 lifeBarPos{35, 10, 0};
    bool waitAnim = true;
    std::vector<engine::Ref<GunsCoolDown>> guns;

    // The cell width and whether spacers keep their room, for a row of
    // `children` cells of which `spacers` are spacers.
    static float CellWidth(int children, int spacers, int maxWidth, int minCell, int maxCell, bool& spacersKeepRoom);

    void InitGuns(const std::vector<CannonPtr>& guns, engine::Transform* shipTrans) override { Init(guns, shipTrans); }
    void RefreshOwn(int chp, int mhp, int level, float expPercent, engine::Vector3 shipPos, engine::Camera* cam,
                    const std::vector<CannonPtr>& cannons, bool needShow, bool isTorpedoSkill) override {
        Refresh(chp, mhp, level, expPercent, shipPos, cam, cannons, needShow, isTorpedoSkill);
    }
    void Init(const std::vector<CannonPtr>& orgcanno, engine::Transform* shipTrans);
    void Refresh(int chp, int mhp, int level, float expPercent, engine::Vector3 shipPos, engine::Camera* cam,
                 const std::vector<CannonPtr>& cannons, bool needShow, bool isTorpedoSkill);
    void RefreshLevelExp();
    void SetExpBar(float lerp);
    void ReadyRefresh() { waitAnim = false; }
    float GetToExp() const { return toExp; }
    int GetToLevel() const { return toLevel; }
    float GetCurExp() const { return curExp; }
    int GetCurLevel() const { return curLevel; }
    void SetActive(bool b) override;
    void TargetedUI(bool targeted) override;
    void AimTargetUI(bool fire, bool nearHit) override;
    void BindTorpedoCenter(engine::Transform* shipTrans);
    static engine::GameObject* FindGunSight(engine::Transform* tf, const std::string& childName);
    void Deserialize(const engine::Fields& f) override;

private:
    // The guns that show a cell, in the order given.
    std::vector<CannonObject*> cellGuns_;
};
