#pragma once
// The tactical map: the map's picture, a marker per ship with its heading,
// the own ship's view wedge, the mode objective with its ring and the escort
// route. Allies are always on it; an enemy only while an ally sees it (within
// sight, no wall between), which also decides who sees a submerged
// submarine. In a replay every live ship shows, with the camera's outline.
// MiniMap is a radar-style map around the own ship a scene may carry.
#include <array>
#include <limits>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"
#include "widgets/All.h"

namespace engine {
class Camera;
}
class FootholdObj;
class MapInfo;
class PhysicsShipObj;
class ViewShipObj;

class BattleMap : public engine::Component {
public:
    static constexpr int baseLineSize = 256;
    struct MapShip {
        engine::Ref<widgets::Sprite> point;
        std::weak_ptr<ViewShipObj> shipObj;
        uint32_t id = 0;
        bool isSelfTeam = false;
        // The heading the marker was last turned to, and the rotation that gave.
        float shownYaw = std::numeric_limits<float>::quiet_NaN();
        engine::Quaternion shownRotation;
        // The ally that saw it at the last refresh (-1: none), asked first.
        int64_t seenBy = -1;
    };

    std::vector<int> visiableShipObj;
    engine::Ref<widgets::Texture> mapTex;
    engine::Ref<widgets::Sprite> mapTexLine;
    engine::Ref<widgets::Sprite> controlPoint;
    engine::Ref<widgets::Sprite> controlCircleOut;
    engine::Ref<engine::Transform> mapTrans;
    engine::Ref<widgets::Panel> mapPanel;
    engine::Vector2 mapTexSize{300, 300};
    float baseShipRot = 90.0f;
    float replayModeRot = -90.0f;
    engine::Ref<engine::GameObject> CameraLineContainer;
    std::vector<engine::Ref<widgets::Sprite>> CameraLines;
    engine::Ref<engine::Transform> selfSight;
    std::weak_ptr<PhysicsShipObj> selfShip;
    engine::Vector2 mapSize{1000, 1000};
    engine::Vector2 borderSize{300, 300};
    int playerId = -1;
    all_msg::GAME_MODE gameMode = all_msg::GM_CapturePoint;
    int baseDepth = 10;
    bool isInit = false;
    std::vector<MapShip> shipPoints;

    // A world point (x, height, z) on the marker layer.
    engine::Vector2 MapPoint(engine::Vector3 world) const;
    // Whether an enemy at `enemy` is seen from `ally` (horizontal distance, strictly closer than sight).
    static bool DistanceVisiable(engine::Vector3 from, engine::Vector3 to, float dis);
    static bool RayCastVisiable(engine::Vector3 from, engine::Vector3 to);
    bool IsVisible(uint32_t id) const;

    void InitBattleMap(const std::vector<std::shared_ptr<ViewShipObj>>& ships, const std::shared_ptr<PhysicsShipObj>& playerShip,
                       all_msg::TEAM_TYPE selfTeam, const MapInfo* map, all_msg::GAME_MODE mode, bool replayMode);
    // Ships that joined after the set-up get their marker (the own ship's again as the own one).
    void AddShips(const std::vector<std::shared_ptr<ViewShipObj>>& ships);
    void UpdateBattleMap();
    void UpdateReplayBattleMap(bool recordMode);
    void ActiveControlPoint(bool ac);
    void UpdateControlPoint(engine::Color controlColor, engine::Vector3 pos);
    bool SelfIsDetectedOnDive(const ViewShipObj& self) const;
    void Deserialize(const engine::Fields& f) override;

private:
    // Whether the ship shows, against the allies CollectAllies took.
    bool TestVisiable(MapShip& s, const ViewShipObj& v);
    void CollectAllies();
    std::vector<engine::Vector3> allyPos_;
    std::vector<uint32_t> allyIds_;  // beside allyPos_
    void ApplyShipPos(MapShip& s, const ViewShipObj* ship, bool isVisiable);
    void RefreshPlayShipSight();
    void RefreshReplayShipSight();
    void DrawCameraLine(widgets::Sprite* line, engine::Vector3 from, engine::Vector3 to);
    // What the camera's outline was last drawn from, and what it left on its
    // four lines: a replay's camera mostly stands still, and the same view (the
    // same bits of every number the outline is worked out from) draws the same
    // outline. A line written by anyone else is drawn again.
    struct SightDrawn {
        const engine::Camera* cam = nullptr;
        std::array<const widgets::Sprite*, 4> sprites{};
        bool ortho = false;
        // The camera's place and turn, its lens, the map's facing and scale.
        std::array<float, 18> from{};
        // Each line's height, local place and local turn as left.
        std::array<int, 4> heights{};
        std::array<float, 28> left{};
        bool Same(const SightDrawn& o) const;
    };
    SightDrawn SightFrom(const engine::Camera& cam) const;
    void NoteLines(SightDrawn& d) const;
    std::optional<SightDrawn> sightDrawn_;
    // Entries of ships the view has removed go with their markers; the rest's
    // views are held in views_, beside shipPoints, for the refresh: each ship
    // is looked up once, not once per test (let go at the refresh's end).
    void DropRemoved();
    std::vector<std::shared_ptr<ViewShipObj>> views_;
    void AddShipMark(const std::shared_ptr<ViewShipObj>& v, const std::shared_ptr<PhysicsShipObj>& playerShip);
    float mapRot_ = 0.0f;
    all_msg::TEAM_TYPE selfTeam_ = all_msg::TEAM_NEUTRAL;
};

class MiniMap : public engine::Component {
public:
    engine::Vector2 mapTexSize{450, 450};
    engine::Vector2 mapSize{1000, 1000};
    float scanDis = 500.0f;
    engine::Ref<engine::GameObject> playerPoint;
    engine::Ref<widgets::Sprite> playerPointSprite;
    engine::Ref<engine::Transform> playerScan;
    all_msg::TEAM_TYPE team = all_msg::TEAM_NEUTRAL;
    engine::Ref<engine::Transform> mapTrans;
    engine::Ref<engine::Transform> mapPanel;
    struct mapPoint {
        std::weak_ptr<FootholdObj> footh;
        engine::Ref<widgets::Sprite> go;
    };
    std::vector<mapPoint> mapPoints;
    std::map<int, engine::Ref<widgets::Sprite>> allPoint;

    engine::Vector2 PosToMap(engine::Vector2 pos) const;
    bool IsOutBound(engine::Vector2 pos) const;
    void AddPlayerPoint();
    void AddPoint(int id, bool isSelf);
    void AddFooth(const std::shared_ptr<FootholdObj>& footh, all_msg::TEAM_TYPE selfTeam);
    void RemovePoint(int) {}
    void UpdateMap(const std::vector<std::shared_ptr<PhysicsShipObj>>& allShip, const std::shared_ptr<PhysicsShipObj>& self);
    void Deserialize(const engine::Fields& f) override;

private:
    engine::Vector2 Clip(engine::Vector2 own, engine::Vector2 p) const;
    void DeadMark(engine::Vector3 at, float rotDeg);
};
