/*
 * Draws the battle's two maps: the picture map with its ship marks, objective and camera outline,
 * and the radar that turns and moves around the own ship. BattleMap needs InitBattleMap before
 * anything else shows; after that each refresh drops vanished ships, decides which enemies the
 * living allies can see, and places the marks. That decision also fills visiableShipObj, which
 * IsVisible answers from until the next refresh. Sight is a distance test followed by a cast
 * against a private tree of walls, which has to be synced with the physics world before it is
 * used. MiniMap does no sight test of its own: it follows needShowUI and the one-time mapState
 * events of the ships, and clears each event once drawn.
 */
#include "battle/hud/BattleMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "battle/hud/HudCommon.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/XBox2D.h"
#include "battle/view/ViewObjects.h"
#include "battle/view/ViewShipObj.h"
#include "core/GameConfig.h"
#include "core/MapInfo.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Camera.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"

namespace {
constexpr engine::Color kFriend{0, 210.0f / 255, 1, 1};
constexpr engine::Color kEnemy{1, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

engine::Vector3 ViewPos(const ViewShipObj& v) { return v.posVector; }
int Floor(float v) { return static_cast<int>(std::floor(v)); }
}  // namespace

// World x and z become picture x and y, with the world's origin at the picture's origin. With a
// world 1000 wide and a picture 200 wide, x = 250 gives 50. A zero world size is replaced by 1 so
// that the division stays finite.
engine::Vector2 BattleMap::MapPoint(engine::Vector3 w) const {
    const float mx = mapSize.x != 0.0f ? mapSize.x : 1.0f, my = mapSize.y != 0.0f ? mapSize.y : 1.0f;
    return {w.x / mx * mapTexSize.x, w.z / my * mapTexSize.y};
}

// Measured on the sea plane, height ignored, and on squares to spare the root. A point at exactly
// dis is already out of sight.
bool BattleMap::DistanceVisiable(engine::Vector3 from, engine::Vector3 to, float dis) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    return dx * dx + dz * dz < dis * dis;
}

namespace {
// The map's sight-blocking walls in a tree of their own: a sight line is
// tested against the shapes that can block it, not against every ship and
// torpedo of the world (the world's tree holds them all, and its cast tests
// each crossed shape before asking whether it is a wall). Walls are static:
// the tree is made again only when the world's static bodies change.
class WallSight {
public:
    // Takes the world as it is now; once per refresh, before the casts.
    void Sync(b2World* w) {
        // A running hash over the static fixtures in list order. It is far cheaper to compute on
        // each refresh than rebuilding the tree would be.
        std::uint64_t print = 1469598103934665603ull;
        auto mix = [&print](std::uint64_t v) { print = (print ^ v) * 1099511628211ull; };
        if (w)
            for (b2Body* b = w->GetBodyList(); b; b = b->GetNext()) {
                if (b->GetType() != b2_staticBody) continue;
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                    // The address tells a replaced fixture, the box a moved one.
                    mix(reinterpret_cast<std::uintptr_t>(f));
                    const b2AABB box = f->GetAABB(0);
                    // The box is hashed by the bits of its four floats, packed two to a 64-bit
                    // word, so even the smallest shift changes the print.
                    std::uint32_t bits[4];
                    std::memcpy(bits, &box, sizeof bits);
                    mix(bits[0] | (std::uint64_t{bits[1]} << 32));
                    mix(bits[2] | (std::uint64_t{bits[3]} << 32));
                }
            }
        // The world's address is compared too, as a new world must never be served by the old
        // one's pieces, which point into its fixtures.
        if (w == world_ && print == print_) return;
        world_ = w;
        print_ = print;
        // The old proxies carry pointers into pieces_, so they leave the tree before that vector
        // is emptied and refilled.
        for (int32 id : proxies_) tree_.DestroyProxy(id);
        proxies_.clear();
        pieces_.clear();
        if (!w) return;
        for (b2Body* b = w->GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_staticBody) continue;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (XBox2D::FixtureTag(f) == XBox2D::NORMAL_WALL_DEF)
                    for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c) pieces_.push_back({f, c});
        }
        // The pieces' addresses are fixed from here on: the tree holds them.
        for (Piece& p : pieces_) proxies_.push_back(tree_.CreateProxy(p.f->GetAABB(p.child), &p));
    }
    // Needs two different, finite points, since Box2D's tree cast asserts on a segment of no
    // length; SightClear sees to that. With no walls the answer is an immediate no.
    bool Blocked(b2Vec2 a, b2Vec2 b) const {
        if (pieces_.empty()) return false;
        b2RayCastInput in;
        in.p1 = a;
        in.p2 = b;
        in.maxFraction = 1.0f;
        Cast cast{tree_};
        tree_.RayCast(&cast, in);
        return cast.blocked;
    }

private:
    struct Piece {
        b2Fixture* f;
        int32 child;
    };
    // Stops at the first wall shape the segment crosses.
    struct Cast {
        const b2DynamicTree& tree;
        bool blocked = false;
        // The tree calls this for each box the segment touches. Returning maxFraction goes on with
        // the segment at full length; returning 0 ends the cast, which is enough because only
        // whether something blocks matters, not which wall is nearest.
        float RayCastCallback(const b2RayCastInput& in, int32 id) {
            const auto* p = static_cast<const Piece*>(tree.GetUserData(id));
            b2RayCastOutput out;
            if (!p->f->RayCast(&out, in, p->child)) return in.maxFraction;
            blocked = true;
            return 0.0f;
        }
    };
    // Kept only to be compared in Sync, never followed.
    b2World* world_ = nullptr;
    std::uint64_t print_ = 0;
    b2DynamicTree tree_;
    std::vector<int32> proxies_;
    // Holds bare fixture pointers, which stay good only while the static bodies they came from
    // exist; hence the Sync before casting.
    std::vector<Piece> pieces_;
};

// One tree for the whole process, shared by all maps, made on first use.
WallSight& Walls() {
    static WallSight walls;
    return walls;
}

// Casts against the walls as last synced, so the caller must have run Sync for the current world.
bool SightClear(b2Vec2 a, b2Vec2 b) {
    // A segment of no length or not finite is not cast (the world refuses it).
    if ((b - a).LengthSquared() <= 0.0f || !a.IsValid() || !b.IsValid()) return true;
    return !Walls().Blocked(a, b);
}
}  // namespace

// The entry for a single question from outside a refresh, so it syncs the walls itself. Without a
// physics world nothing can block and the answer is yes. World x and z are the physics plane's x
// and y.
bool BattleMap::RayCastVisiable(engine::Vector3 from, engine::Vector3 to) {
    if (!XBox2D::Getb2World()) return true;
    Walls().Sync(XBox2D::Getb2World());
    return SightClear({from.x, from.z}, {to.x, to.z});
}

// Answers from the last refresh, not from the ships' present places. The ids were stored as int,
// so the asked id is cast the same way before comparing.
bool BattleMap::IsVisible(uint32_t id) const {
    return std::find(visiableShipObj.begin(), visiableShipObj.end(), static_cast<int>(id)) != visiableShipObj.end();
}

// Takes effect once; later calls return at the isInit test. Map data is optional throughout:
// without a picture the texture is cleared, and without a map mapSize keeps the value it had.
void BattleMap::InitBattleMap(const std::vector<std::shared_ptr<ViewShipObj>>& ships,
                              const std::shared_ptr<PhysicsShipObj>& playerShip, all_msg::TEAM_TYPE selfTeam,
                              const MapInfo* map, all_msg::GAME_MODE mode, bool replayMode) {
    if (isInit) return;
    if (auto* p = mapPanel.get()) {
        const engine::Vector4 clip = p->finalClipRegion();
        // Half the panel's visible width and height, less the soft edge: a clip 200 wide with a
        // softness of 4 gives 98. ApplyShipPos holds the ship marks within plus and minus these
        // values.
        borderSize = {(clip.z - p->clipSoftness.x) / 2.0f, (clip.w - p->clipSoftness.y) / 2.0f};
    }
    // -1 stands for no own ship.
    playerId = playerShip ? static_cast<int>(playerShip->GetId()) : -1;
    gameMode = mode;
    const bool hasPicture = map && !map->minimap.empty();
    if (!hasPicture) {
        if (auto* t = mapTex.get()) {
            t->mainTexture = nullptr;
            t->textureName.clear();
        }
    } else {
        if (auto* t = mapTex.get()) {
            t->textureName = map->minimap;
            t->mainTexture = ResourceLoader::loadMiniMapTexture(map->minimap);
        }
        if (replayMode) {
            hud::Show(CameraLineContainer.get(), true);
            mapRot_ = replayModeRot;
        } else {
            hud::Show(CameraLineContainer.get(), false);
            const size_t side = selfTeam == all_msg::TEAM_1 ? 0 : 1;
            // minimaprot holds one flag per side, index 0 for TEAM_1 and 1 for any other team.
            // With {0, 1}, TEAM_2 finds a set flag and the map is turned by 180 degrees; a list
            // too short for the side means no turn.
            const bool turn = map->minimaprot && map->minimaprot->size() > side && (*map->minimaprot)[side];
            mapRot_ = turn ? 180.0f : 0.0f;
        }
        transform().SetLocalEulerAngles({0, 0, mapRot_});
        // Turned back by the same angle, so the objective's icon stays upright on a turned map.
        if (auto* c = controlPoint.get()) c->transform().SetLocalEulerAngles({0, 0, -mapRot_});
        // The first two entries of minimapSize are the picture's size, the next two the world's.
        // The picture's size is taken only when there is a picture, the world's size below in
        // either case.
        if (map->minimapSize && map->minimapSize->size() >= 2) {
            const int w = static_cast<int>(std::nearbyint((*map->minimapSize)[0]));
            const int h = static_cast<int>(std::nearbyint((*map->minimapSize)[1]));
            if (auto* t = mapTex.get()) t->SetDimensions(w, h);
            mapTexSize = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    if (map && map->minimapSize && map->minimapSize->size() >= 4)
        mapSize = {(*map->minimapSize)[2], (*map->minimapSize)[3]};
    float ringBase = 150.0f;
    auto* line = mapTexLine.get();
    auto* icon = controlPoint.get();
    // A map the tables do not hold, or one without a route picture, draws no route line.
    const bool route = map && !map->minimapLine.empty();
    if (mode == all_msg::GM_Escort) {
        if (line && !route) {
            line->spriteName.clear();
            line->SetAlpha(0.0f);
        } else if (line) {
            line->spriteName = map->minimapLine;
            line->SetAlpha(1.0f);
            // Sets the line to its sprite's natural size, which the factors below multiply. It
            // must therefore come after the sprite name and before the scaling.
            line->MakePixelPerfect();
            const float w = mapTexSize.x, h = mapTexSize.y;
            // Both factors come out as the shorter side over baseLineSize, so the route keeps its
            // proportions. For a 400 by 200 picture rx is 2 and ry is 1, and fx and fy are both
            // 200 / baseLineSize.
            const float rx = w > h && h > 0.0f ? w / h : 1.0f, ry = h > w && w > 0.0f ? h / w : 1.0f;
            const float fx = w / (rx * baseLineSize), fy = h / (ry * baseLineSize);
            line->SetDimensions(static_cast<int>(std::ceil(line->width * fx)), static_cast<int>(std::ceil(line->height * fy)));
            line->color = selfTeam == all_msg::TEAM_1 ? kFriend : kEnemy;
        }
        if (icon) {
            icon->spriteName = "MapShip";
            icon->SetDimensions(16, 16);
        }
        ringBase = 100.0f;
    } else {
        if (line) {
            line->spriteName.clear();
            line->SetAlpha(0.0f);
        }
        if (icon) {
            if (mode == all_msg::GM_Assault) {
                icon->spriteName = selfTeam == all_msg::TEAM_1 ? "sword_logo" : "shield_logo";
                icon->SetDimensions(38, 38);
            } else {
                icon->spriteName = "Endpointflag";
                icon->SetDimensions(33, 33);
            }
        }
    }
    if (auto* ring = controlCircleOut.get()) {
        // The world length ringBase is brought to picture units and enlarged by 1.4, then rounded
        // down. With a picture 256 wide and a world of 1200, 150 gives 256 * 0.125 * 1.4 = 44.8,
        // so 44; the escort's 100 gives 29.
        const int r = Floor(mapTexSize.x * (ringBase / (mapSize.x != 0.0f ? mapSize.x : 1.0f)) * 1.4f);
        ring->SetDimensions(r, r);
    }
    isInit = true;  // the objective switches need the set-up done
    ActiveControlPoint(false);
    shipPoints.clear();
    // Must be set before the marks are made, as AddShipMark compares each ship's team with it.
    selfTeam_ = selfTeam;
    for (const auto& v : ships) AddShipMark(v, playerShip);
    RefreshPlayShipSight();
}

// Makes the mark and its entry in shipPoints. When the mark or its sprite cannot be made no entry
// is stored, so the next AddShips tries that ship again.
void BattleMap::AddShipMark(const std::shared_ptr<ViewShipObj>& v, const std::shared_ptr<PhysicsShipObj>& playerShip) {
    if (!v) return;
    const std::string shipTemplate = std::string(ResourceLoader::UI_PATH) + "BMShip";
    engine::GameObject* mark = mapTrans ? ResourceLoader::CreateAndInitObject(shipTemplate, mapTrans.get()) : nullptr;
    auto* sprite = mark ? mark->GetComponent<widgets::Sprite>() : nullptr;
    if (!sprite) {
        Outlog::Debug("Builde BMShip Fatal");
        return;
    }
    MapShip ms;
    ms.point = sprite;
    ms.shipObj = v;
    ms.id = v->GetId();
    ms.isSelfTeam = v->GetTeam() == selfTeam_;
    sprite->depth = baseDepth;
    if (playerShip && v->GetId() == playerShip->GetId()) {
        selfShip = playerShip;
        sprite->color = kWhite;
        // The depths stack the own mark over its view wedge and the wedge over the other ships:
        // baseDepth + 2, + 1 and + 0.
        sprite->depth = baseDepth + 2;
        // The wedge hangs under the own mark and so moves with it; RefreshPlayShipSight sets its
        // direction.
        if (auto* sight = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "BMSight", &mark->transform())) {
            sight->transform().SetLocalPosition({0, 0, 0});
            sight->transform().SetLocalScale({1, 1, 1});
            if (auto* w = sight->GetComponent<widgets::Widget>()) w->depth = baseDepth + 1;
            selfSight = &sight->transform();
        }
    } else {
        sprite->color = ms.isSelfTeam ? kFriend : kEnemy;
    }
    shipPoints.push_back(ms);
}

// Can be called repeatedly with the full list, as ships already marked are passed over. Does
// nothing until the map is set up.
void BattleMap::AddShips(const std::vector<std::shared_ptr<ViewShipObj>>& ships) {
    if (!isInit) return;
    for (size_t i = 0; i < ships.size(); ++i) {
        const auto& v = ships[i];
        if (!v) continue;
        // By id: a ship that went and came back is marked anew once its old entry is dropped.
        // The marks mostly stand in the ships' own order, so the one in the same place is asked first.
        const uint32_t id = v->GetId();
        // With 16 ships in matching order this takes 16 comparisons, where scanning from the start
        // each time would take 136.
        const bool marked = (i < shipPoints.size() && shipPoints[i].id == id) ||
                            std::any_of(shipPoints.begin(), shipPoints.end(), [id](const MapShip& m) { return m.id == id; });
        // The own (in a replay, the shown) ship coming back is marked as the own one again.
        if (!marked) AddShipMark(v, selfShip.lock());
    }
}

// Leaves views_ in step with shipPoints: views_[i] is the ship of shipPoints[i], never null. The
// strong pointers keep the ships alive through the refresh, and the caller clears them at its end.
// An entry goes when either its ship or its mark no longer exists.
void BattleMap::DropRemoved() {
    views_.clear();
    for (auto it = shipPoints.begin(); it != shipPoints.end();) {
        auto v = it->shipObj.lock();
        if (v && it->point) {
            views_.push_back(std::move(v));
            ++it;
            continue;
        }
        if (auto* p = it->point.get()) engine::Destroy(&p->gameObject());
        it = shipPoints.erase(it);
    }
}

// A ship whose UI state is dead is never visible and one of the own team otherwise always is. An
// enemy needs one living ally within range and with no wall between. Reads the lists made by
// CollectAllies and expects the walls to be synced.
bool BattleMap::TestVisiable(MapShip& s, const ViewShipObj& v) {
    if (v.IsUIDead()) return false;
    if (s.isSelfTeam) return true;
    const auto& phy = v.Ship();
    // A view without a physics ship counts as surfaced and is judged by LockDis.
    const bool submerged = phy && phy->CheckHasDiveSkill() && phy->GetDiveStatus() == DiveStatus::CAN_UP;
    const float sight = submerged ? GameConfig::SubVisiableDis : GameConfig::LockDis;
    const engine::Vector3 to = ViewPos(v);
    auto sees = [&](size_t i) {
        // The distance goes first, so that no cast is spent on a ship out of range.
        return DistanceVisiable(allyPos_[i], to, sight) && SightClear({allyPos_[i].x, allyPos_[i].z}, {to.x, to.z});
    };
    // Any ally that sees it will do: the one that saw it last usually still
    // does, and is asked first so that most refreshes cast once per ship.
    size_t first = allyPos_.size();
    // seenBy keeps an ally's id, not its index, because the list is gathered anew on each refresh
    // and the indices shift. If that ally has sunk or left, or seenBy is -1, first stays one past
    // the end and the full search follows.
    for (size_t i = 0; i < allyIds_.size(); ++i)
        if (static_cast<int64_t>(allyIds_[i]) == s.seenBy) first = i;
    if (first < allyPos_.size() && sees(first)) return true;
    for (size_t i = 0; i < allyPos_.size(); ++i) {
        // The remembered ally has just failed the test and is not asked again.
        if (i == first || !sees(i)) continue;
        s.seenBy = allyIds_[i];
        return true;
    }
    s.seenBy = -1;
    return false;
}

// Must run after DropRemoved, since it reads views_ by the index of shipPoints.
void BattleMap::CollectAllies() {
    // The living allies' places, taken once per refresh for every enemy's test.
    allyPos_.clear();
    allyIds_.clear();
    for (size_t i = 0; i < shipPoints.size(); ++i) {
        const MapShip& o = shipPoints[i];
        if (!o.isSelfTeam) continue;
        const ViewShipObj* ally = views_[i].get();
        if (!ally->IsUIDead()) {
            // Both lists grow together: allyIds_[i] names the ship standing at allyPos_[i].
            allyPos_.push_back(ViewPos(*ally));
            allyIds_.push_back(o.id);
        }
    }
}

// Places one mark or hides it. A mark that was destroyed is ignored here and its entry is dropped
// by the next DropRemoved.
void BattleMap::ApplyShipPos(MapShip& s, const ViewShipObj* v, bool isVisiable) {
    auto* p = s.point.get();
    if (!p) return;
    if (!isVisiable || !v) {
        hud::Show(&p->gameObject(), false);
        return;
    }
    hud::Show(&p->gameObject(), true);
    // Written only where the marker's place or heading changed.
    engine::Transform& t = p->transform();
    if (t.localScale() != engine::Vector3{1, 1, 1}) t.SetLocalScale({1, 1, 1});
    const engine::Vector2 m = MapPoint(ViewPos(*v));
    // A ship beyond the panel's edge keeps its mark on the border: with a border of 98, x = 130 is
    // drawn at 98. std::clamp needs the border not to be negative.
    const engine::Vector3 at{std::clamp(m.x, -borderSize.x, borderSize.x), std::clamp(m.y, -borderSize.y, borderSize.y), 0};
    if (t.localPosition() != at) t.SetLocalPosition(at);
    const float yaw = baseShipRot - v->rotVector.y;
    // The second test catches a rotation changed from elsewhere while the ship held its heading.
    if (yaw != s.shownYaw || t.localRotation() != s.shownRotation) {
        t.SetLocalEulerAngles({0, 0, yaw});
        s.shownYaw = yaw;
        // Read back from the transform, so that the next comparison is against the value actually
        // stored there.
        s.shownRotation = t.localRotation();
    }
}

// Sets the world rotation, not the local one, so the wedge does not swing with the ship mark it
// hangs under. The map's own turn has to be added for that reason: a view angle of a quarter turn
// on a map turned by 180 gives 270 degrees.
void BattleMap::RefreshPlayShipSight() {
    auto own = selfShip.lock();
    auto* w = selfSight.get();
    if (!own || !w || !w->parent()) return;
    w->SetEulerAngles({0, 0, own->GetViewAngle() * 57.29578f + mapRot_});
}

// The live refresh. Its order matters: DropRemoved fills views_, CollectAllies reads it, and the
// visibility tests need both the allies and the synced walls.
void BattleMap::UpdateBattleMap() {
    if (!isInit) return;
    DropRemoved();
    visiableShipObj.clear();
    CollectAllies();
    Walls().Sync(XBox2D::Getb2World());
    for (size_t i = 0; i < shipPoints.size(); ++i) {
        MapShip& s = shipPoints[i];
        const bool visible = TestVisiable(s, *views_[i]);
        if (visible) visiableShipObj.push_back(static_cast<int>(s.id));
        ApplyShipPos(s, views_[i].get(), visible);
    }
    // Lets go of the ships, which would otherwise live on until the next refresh.
    views_.clear();
    RefreshPlayShipSight();
}

// The replay's refresh: each ship not dead in the UI is shown, whatever its team, with no test of
// range or walls. The camera's outline is drawn only when recordMode is off.
void BattleMap::UpdateReplayBattleMap(bool recordMode) {
    if (!isInit) return;
    DropRemoved();
    visiableShipObj.clear();
    for (size_t i = 0; i < shipPoints.size(); ++i) {
        MapShip& s = shipPoints[i];
        const ViewShipObj* v = views_[i].get();
        const bool visible = !v->IsUIDead();
        if (visible) visiableShipObj.push_back(static_cast<int>(s.id));
        ApplyShipPos(s, v, visible);
    }
    views_.clear();
    // The shown player's wedge follows his recorded view, as the own one does live.
    RefreshPlayShipSight();
    hud::Show(CameraLineContainer.get(), !recordMode);
    if (!recordMode) RefreshReplayShipSight();
}

// Gathers what the camera outline is computed from, together with the lines as they stand now, for
// comparison with the last drawing. CameraLines is read by index, so the caller must have checked
// that it holds four.
BattleMap::SightDrawn BattleMap::SightFrom(const engine::Camera& cam) const {
    SightDrawn d;
    d.cam = &cam;
    for (size_t i = 0; i < 4; ++i) d.sprites[i] = CameraLines[i].get();
    d.ortho = cam.orthographic;
    const engine::Vector3 p = cam.transform().position();
    const engine::Quaternion q = cam.transform().rotation();
    const engine::Vector3 f = transform().forward();
    // Whatever else comes to influence the outline has to be added here as well, or a change in it
    // would leave the old lines standing.
    d.from = {p.x, p.y, p.z, q.x, q.y, q.z, q.w,
              cam.aspect(), cam.TanHalfFov(), cam.orthographicSize, cam.nearClipPlane,
              f.x, f.y, f.z, mapSize.x, mapSize.y, mapTexSize.x, mapTexSize.y};
    NoteLines(d);
    return d;
}

// Recording the lines themselves makes the outline be drawn again when something else has moved or
// resized them.
void BattleMap::NoteLines(SightDrawn& d) const {
    for (size_t i = 0; i < 4; ++i) {
        const widgets::Sprite* s = CameraLines[i].get();
        if (!s) continue;
        d.heights[i] = s->height;
        const engine::Vector3 lp = s->transform().localPosition();
        const engine::Quaternion lr = s->transform().localRotation();
        const float kept[7] = {lp.x, lp.y, lp.z, lr.x, lr.y, lr.z, lr.w};
        std::memcpy(d.left.data() + i * 7, kept, sizeof(kept));
    }
}

bool BattleMap::SightDrawn::Same(const SightDrawn& o) const {
    // Bit for bit: a sign of zero or a not-a-number that differs draws again.
    return cam == o.cam && sprites == o.sprites && ortho == o.ortho && heights == o.heights &&
           std::memcmp(from.data(), o.from.data(), sizeof(from)) == 0 &&
           std::memcmp(left.data(), o.left.data(), sizeof(left)) == 0;
}

void BattleMap::RefreshReplayShipSight() {
    // The replay camera's view on the sea, drawn as its four edges.
    engine::Camera* cam = engine::Camera::main();
    // With any number of line sprites other than four no outline is drawn.
    if (!cam || CameraLines.size() != 4) return;
    SightDrawn now = SightFrom(*cam);
    if (sightDrawn_ && sightDrawn_->Same(now)) return;
    const engine::Vector3 pos = cam->transform().position();
    const float h = pos.y;
    engine::Vector3 corner[4];
    const engine::Vector2 vp[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    engine::Vector3 dir[4];
    // The rays through the view's corners, in the order bottom left, bottom right, top left, top
    // right.
    for (int i = 0; i < 4; ++i) dir[i] = cam->ViewportPointToRay({vp[i].x, vp[i].y, 0}).direction.normalized();
    // The near edge's reach from the bottom-left ray, the far edge's from the top-right one.
    const float lowY = std::fabs(dir[0].y), highY = std::fabs(dir[3].y);
    for (int i = 0; i < 4; ++i) {
        // Following a unit ray for height / |dir.y| comes down to sea level: from a height of 100
        // with dir.y = -0.5 that is 200 along the ray. A level ray never gets there, and its reach
        // is set to 0, which puts the corner at the camera.
        const float k = i < 2 ? (lowY > 0.0f ? h / lowY : 0.0f) : (highY > 0.0f ? h / highY : 0.0f);
        corner[i] = pos + dir[i] * k;
    }
    // The corners are numbered in rows, so the way round the edge is 0, 1, 3, 2 and back to 0;
    // plain counting order would draw the diagonals.
    DrawCameraLine(CameraLines[0].get(), corner[0], corner[1]);
    DrawCameraLine(CameraLines[1].get(), corner[1], corner[3]);
    DrawCameraLine(CameraLines[2].get(), corner[3], corner[2]);
    DrawCameraLine(CameraLines[3].get(), corner[2], corner[0]);
    // Notes the lines again after drawing. Otherwise the stored state would hold their earlier
    // places and the next refresh would draw once more for nothing.
    NoteLines(now);
    sightDrawn_ = now;
}

// Stretches a sprite's height over the edge, turns it to the edge's direction and centres it
// between the two ends.
void BattleMap::DrawCameraLine(widgets::Sprite* line, engine::Vector3 from, engine::Vector3 to) {
    if (!line) return;
    engine::Vector2 d{to.x - from.x, to.z - from.z};
    d = d.normalized();
    const engine::Vector3 f3 = transform().forward();
    const engine::Vector2 f{f3.x, f3.z};
    // The clamp keeps a rounding error just beyond 1 from making acos return not-a-number.
    float angle = std::acos(std::clamp(engine::Vector2::Dot(d, f.normalized()), -1.0f, 1.0f)) * engine::kRad2Deg;
    // acos gives only 0 to 180 degrees, and the cross product supplies the side. With the map's
    // forward at (0, 1) and an edge along +x, the product is 1 and 90 becomes -90.
    if (d.x * f.y - d.y * f.x > 0.0f) angle = -angle;
    const engine::Vector2 a = MapPoint(from), b = MapPoint(to);
    line->height = static_cast<int>((a - b).magnitude());
    line->transform().SetLocalEulerAngles({0, 0, angle});
    line->transform().SetLocalPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
}

// Hides by alpha and leaves the objects active, so UpdateControlPoint can go on moving and
// colouring a hidden objective.
void BattleMap::ActiveControlPoint(bool ac) {
    if (!isInit) return;
    hud::SetAlpha(controlPoint, ac ? 1.0f : 0.0f);
    hud::SetAlpha(controlCircleOut, ac ? 1.0f : 0.0f);
}

void BattleMap::UpdateControlPoint(engine::Color c, engine::Vector3 pos) {
    if (!isInit) return;
    // The alpha is carried over, as it holds the shown or hidden state set by ActiveControlPoint.
    for (widgets::Sprite* s : {controlPoint.get(), controlCircleOut.get()})
        if (s) s->color = {c.r, c.g, c.b, s->color.a};
    const engine::Vector2 m = MapPoint(pos);
    // Unlike the ship marks, the objective is not held within the panel's border.
    for (widgets::Sprite* s : {controlPoint.get(), controlCircleOut.get()})
        if (s) s->transform().SetLocalPosition({m.x, m.y, 0});
}

// Goes by distance alone: a living enemy within SubVisiableDis is enough, even with a wall
// between. It locks each ship itself because views_ is empty outside a refresh.
bool BattleMap::SelfIsDetectedOnDive(const ViewShipObj& self) const {
    if (!isInit) return false;
    for (const auto& s : shipPoints) {
        if (s.isSelfTeam) continue;
        auto v = s.shipObj.lock();
        if (!v || v->IsUIDead()) continue;
        if (DistanceVisiable(ViewPos(self), ViewPos(*v), GameConfig::SubVisiableDis)) return true;
    }
    return false;
}

void BattleMap::Deserialize(const engine::Fields& f) {
    f.GetRef("mapTex", mapTex);
    f.GetRef("mapTexLine", mapTexLine);
    f.GetRef("controlPoint", controlPoint);
    f.GetRef("controlCircleOut", controlCircleOut);
    f.GetRef("mapTrans", mapTrans);
    f.GetRef("mapPanel", mapPanel);
    f.GetRef("CameraLineContainer", CameraLineContainer);
    // Inactive sprites are included, since the container may be hidden. The order found is the
    // order in which RefreshReplayShipSight uses them for the edges.
    if (auto* g = CameraLineContainer.get())
        for (auto* s : g->GetComponentsInChildren<widgets::Sprite>(true)) CameraLines.emplace_back(s);
    f.Get("baseDepth", baseDepth);
}

// --- radar map ---------------------------------------------------------------------

engine::Vector2 MiniMap::PosToMap(engine::Vector2 p) const {
    // From world to radar units around a common centre: with a world 2000 wide and a radar texture
    // of 400, x = 500 gives 100. mapSize must not be zero on either axis.
    return {p.x / (mapSize.x / 2) * mapTexSize.x / 2, p.y / (mapSize.y / 2) * mapTexSize.y / 2};
}

// A point exactly on the edge still counts as inside.
bool MiniMap::IsOutBound(engine::Vector2 p) const {
    const float nx = p.x / (mapSize.x / 2), ny = p.y / (mapSize.y / 2);
    return nx < -1 || nx > 1 || ny < -1 || ny > 1;
}

void MiniMap::AddPlayerPoint() {
    if (playerPoint || !mapTrans) return;
    auto* p = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "playerTeamPoint", mapTrans.get());
    if (!p) return;
    playerPoint = p;
    playerPointSprite = p->GetComponent<widgets::Sprite>();
    if (auto* scan = p->transform().Find("Scan")) playerScan = scan;
}

// One mark per id: a repeated call changes nothing. If the mark cannot be made the id stays free
// and a later call tries again.
void MiniMap::AddPoint(int id, bool isSelf) {
    if (allPoint.count(id) || !mapTrans) return;
    auto* p = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + (isSelf ? "selfTeamPoint" : "emyTeamPoint"),
                                                  mapTrans.get());
    if (auto* s = p ? p->GetComponent<widgets::Sprite>() : nullptr) allPoint[id] = s;
}

// Each call adds a mark, with no check for a foothold already listed. Types without a case here
// keep the sprite the prefab came with.
void MiniMap::AddFooth(const std::shared_ptr<FootholdObj>& footh, all_msg::TEAM_TYPE selfTeam) {
    if (!footh || !mapTrans) return;
    team = selfTeam;
    auto* p = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "selfFoothPoint", mapTrans.get());
    auto* s = p ? p->GetComponent<widgets::Sprite>() : nullptr;
    if (!s) return;
    switch (footh->type) {
        case all_msg::EFFECT_SHIELD: s->spriteName = "DyingInvincible"; break;
        case all_msg::EFFECT_KILL_RECOVER: s->spriteName = "KillRecover"; break;
        case all_msg::EFFECT_ATTACK_INCREASE: s->spriteName = "AttackBouns"; break;
        default: break;
    }
    mapPoints.push_back({footh, s});
}

// Pulls a point outside the scan circle onto its rim in the same direction. With the own ship at
// (0, 0) and a radius of 50, (60, 80) is 100 away and becomes (30, 40). The radius is scaled by
// the map's x axis.
engine::Vector2 MiniMap::Clip(engine::Vector2 own, engine::Vector2 p) const {
    const engine::Vector2 d = p - own;
    const float len = d.magnitude();
    const float r = PosToMap({scanDis, 0}).x;
    if (len > r && len > 0.0f) return own + d * (r / len);
    return p;
}

// Leaves a separate fading mark, so the ship's own point can be hidden at once and used again at
// rebirth. rotDeg is the own view angle, opposite to the turn UpdateMap gives the panel.
void MiniMap::DeadMark(engine::Vector3 at, float rotDeg) {
    if (!mapTrans) return;
    auto* d = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "selfTeamDeadPoint", mapTrans.get());
    if (!d) return;
    d->transform().SetLocalPosition(at);
    d->transform().SetLocalScale({1, 1, 1});
    d->transform().SetLocalEulerAngles({0, 0, rotDeg});
    NSpringAlpha::TempBegin(d, 1.0f, 1.0f, 0.0f, 4.0f, TweenType::Linear);
}

void MiniMap::UpdateMap(const std::vector<std::shared_ptr<PhysicsShipObj>>& allShip, const std::shared_ptr<PhysicsShipObj>& self) {
    engine::Vector2 ownMap{0, 0};
    if (self && playerPoint) {
        engine::GameObject* p = playerPoint.get();
        const float view = self->GetViewAngle() * engine::kRad2Deg;
        // Dead is the event of sinking and is tested before the lasting IsDead state, so the death
        // mark is made once and later updates only keep the point hidden.
        if (self->mapState == MapPointState::Dead) {
            DeadMark(p->transform().localPosition(), view);
            hud::Show(p, false);
        } else if (self->IsDead()) {
            p->transform().SetLocalScale({1, 1, 1});
            hud::SetAlpha(p, 1.0f);
            hud::Show(p, false);
        } else {
            hud::Show(p, true);
            if (self->mapState == MapPointState::ReBorn) {
                p->transform().SetLocalScale({2, 2, 2});
                NSpringScale::Begin(p, 1.0f, {1, 1, 1}, TweenType::Linear);
                NSpringAlpha::Begin(p, 0.5f, 0.0f, 1.0f, 0.0f, TweenType::Linear);
            }
            const b2Vec2 pos = self->GetPos();
            ownMap = PosToMap({pos.x, pos.y});
            p->transform().SetLocalPosition({ownMap.x, ownMap.y, 0});
            const float rot = self->GetRotation() * engine::kRad2Deg;
            p->transform().SetLocalEulerAngles({0, 0, -rot});
            // The scan hangs under the point, which is turned by -rot, so rot is added back to
            // leave just the view angle: with rot 30 and view 50, -30 + 80 = 50.
            if (auto* s = playerScan.get()) s->SetLocalEulerAngles({0, 0, rot + view});
            if (auto* panel = mapPanel.get()) panel->SetLocalEulerAngles({0, 0, -view});
            // Moves the whole layer against the own position, which keeps the own point fixed
            // while the map slides beneath it.
            if (auto* layer = mapTrans.get()) layer->SetLocalPosition({-ownMap.x, -ownMap.y, 0});
        }
        // The event is used up; left standing, it would be played again on the next update.
        self->mapState = MapPointState::Stay;
    }
    for (const auto& s : allShip) {
        if (!s || s == self) continue;
        auto it = allPoint.find(static_cast<int>(s->GetId()));
        // A ship without a mark is skipped before its mapState is reset, so its event waits until
        // a mark exists.
        if (it == allPoint.end() || !it->second) continue;
        engine::GameObject* p = &it->second->gameObject();
        if (s->mapState == MapPointState::Dead) {
            DeadMark(p->transform().localPosition(), self ? self->GetViewAngle() * engine::kRad2Deg : 0.0f);
            hud::Show(p, false);
        } else if (s->needShowUI) {
            hud::Show(p, true);
            if (s->mapState == MapPointState::ReBorn) {
                p->transform().SetLocalScale({2, 2, 2});
                NSpringScale::Begin(p, 1.0f, {1, 1, 1}, TweenType::Linear);
                NSpringAlpha::Begin(p, 0.5f, 0.0f, 1.0f, 0.0f, TweenType::Linear);
            }
            const b2Vec2 pos = s->GetPos();
            const engine::Vector2 m = Clip(ownMap, PosToMap({pos.x, pos.y}));
            p->transform().SetLocalPosition({m.x, m.y, 0});
        } else {
            // Back to normal size, in case the mark is hidden while still enlarged from a rebirth.
            p->transform().SetLocalScale({1, 1, 1});
            hud::Show(p, false);
        }
        s->mapState = MapPointState::Stay;
    }
    for (auto it = mapPoints.begin(); it != mapPoints.end();) {
        auto f = it->footh.lock();
        // A foothold that is gone or being removed takes its mark with it, and an entry whose mark
        // was destroyed is dropped too.
        if (!f || f->isRemoving || !it->go) {
            if (auto* g = it->go.get()) engine::Destroy(&g->gameObject());
            it = mapPoints.erase(it);
            continue;
        }
        widgets::Sprite* s = it->go.get();
        // Advanced before the continue below, which would otherwise stay on the same entry for
        // ever.
        ++it;
        // The mark is shown only while IsActive() is false.
        if (f->IsActive()) {
            hud::Show(&s->gameObject(), false);
            continue;
        }
        hud::Show(&s->gameObject(), true);
        const engine::Vector2 m = Clip(ownMap, PosToMap({f->x, f->y}));
        s->transform().SetLocalPosition({m.x, m.y, 0});
        const int per = f->GetPercent();
        // The sign of the percentage names the holder: above zero TEAM_1, below zero TEAM_2. At
        // -40 a TEAM_2 player sees cyan and a TEAM_1 player red; zero is yellow for both.
        const bool own = (team == all_msg::TEAM_1 && per > 0) || (team == all_msg::TEAM_2 && per < 0);
        s->color = per == 0 ? engine::Color{1, 1, 0, 1} : own ? engine::Color{0, 1, 1, 1} : engine::Color{1, 0, 0, 1};
    }
}

void MiniMap::Deserialize(const engine::Fields& f) {
    f.GetRef("playerPoint", playerPoint);
    f.GetRef("mapTrans", mapTrans);
    f.GetRef("mapPanel", mapPanel);
    f.Get("scanDis", scanDis);
}
