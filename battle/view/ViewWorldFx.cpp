// Shots, anti-air, depth charges, explosions, torpedo and plane views and
// their threat warnings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/sim/ShipProperty.h"
#include "battle/sim/XBox2D.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/NetPacketFactory.h"
#include "battle/view/ViewWorld.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace {
Vec2f P(const PhysicsShipObj* s) {
    const b2Vec2 p = s->GetPos();
    return {p.x, p.y};
}
// A player's sound tag: made once for each of the battle's usual ids (each
// shot and explosion plays one), and built afresh for any other.
const std::string& Tag(uint32_t id) {
    // Ids from 0 to 63 keep a string of their own. Larger ids share one that each such call
    // overwrites, so a caller must use or copy the returned reference before asking for another
    // tag.
    static std::vector<std::string> made(64);
    static std::string other;
    std::string& t = id < made.size() ? made[id] : other;
    if (t.empty() || &t == &other) t = std::string(GameConfig::SEPLAYERTAG) + std::to_string(id);
    return t;
}
PhysicsShipObj* ShipOf(b2Fixture* f) {
    BaseObject* o = f ? XBox2D::BodyOwner(f->GetBody()) : nullptr;
    return o ? o->AsShip() : nullptr;
}
}  // namespace

// --- visual shots ----------------------------------------------------------------------------

bool ViewWorld::ViewerPoint(Vec2f& at) const {
    // Decides where the battle is seen and heard from. A hidden own ship gives false rather than
    // its position, and callers then treat everything as far away. Only without an own ship does
    // the camera stand in.
    if (selfShip) {
        if (!selfShip->shown) return false;
        at = selfShip->GetPos();
        return true;
    }
    const engine::Camera* cam = camera.get();
    if (!cam) return false;
    const engine::Ray ray = cam->ViewportPointToRay(engine::Vector3{0.5f, 0.5f, 0.0f});
    const engine::Vector3 o = ray.origin, d = ray.direction;
    // The screen's centre on the water; a camera looking level or up stands for itself.
    if (d.y < -1e-4f && o.y > 0.0f) {
        // Solves o.y + d.y·t = 0, the place where the ray meets height zero. From a height of 40
        // with d.y at -0.5, t is 80, and a d.x of 0.6 moves the point 48 along x.
        const float t = -o.y / d.y;
        at = {o.x + d.x * t, o.z + d.z * t};
    } else {
        at = {o.x, o.z};
    }
    return std::isfinite(at.x) && std::isfinite(at.y);
}

// Turns a fire command into visible shells, with muzzle effects and one sound for the whole salvo.
// Each shell is placed at its barrel and sent to its own landing point. GUN_PLANE commands are
// left out, and a gun unknown to either the simulated ship or its view draws nothing.
void ViewWorld::AddBullet(const all_msg::PB_WS_FireCmd& cmd, const std::shared_ptr<PhysicsShipObj>& obj, float delay) {
    if (!obj || cmd.type() == all_msg::GUN_PLANE || cmd.bullets_size() == 0) return;
    auto guns = obj->GetCannons();
    // prop points into the list that guns holds, so guns has to stay in scope as long as prop is
    // used.
    const CannonProperty* prop = nullptr;
    if (guns)
        for (const auto& g : *guns)
            if (g.id == static_cast<int>(cmd.gun_id())) prop = &g;
    auto fv = GetShipById(static_cast<int>(obj->GetId()));
    CannonObject* gun = fv ? fv->GetCannonById(static_cast<int>(cmd.gun_id())) : nullptr;
    if (!prop || !gun) return;
    // A bad or negative delay becomes 0, since it is added to the delay of each shell.
    if (!std::isfinite(delay) || delay < 0.0f) delay = 0.0f;
    const bool self = obj->IsPlayer();
    const float r = obj->GetRotation();
    const b2Vec2 sp = obj->GetPos();
    // Turns the gun's deck position by the ship's rotation: gunPos.z runs along the heading and
    // gunPos.x to its right. At rotation 0 the offset is (x, z), after a quarter turn (z, -x).
    const Vec2f mount{sp.x + std::sin(r) * prop->gunPos.z + std::cos(r) * prop->gunPos.x,
                      sp.y + std::cos(r) * prop->gunPos.z - std::sin(r) * prop->gunPos.x};
    // Gun axes: the turret object's, or its yaw on the ship's deck.
    engine::Vector3 gpos{mount.x, prop->gunPos.y, mount.y}, gf, gr, gu{0, 1, 0};
    if (auto* t = gun->GetTrans()) {
        gpos = t->transform().position();
        gf = t->transform().forward();
        gr = t->transform().right();
        gu = t->transform().up();
    } else {
        const float y = gun->turretYaw * MathSP::DEG2RAD;
        gf = {std::sin(y), 0, std::cos(y)};
        gr = {std::cos(y), 0, -std::sin(y)};
    }
    const Vec3f& mz = prop->gunMuzzlePos;
    // The muzzle offset is given in the gun's own axes, so it follows the turret as that turns.
    const engine::Vector3 M = gpos + gf * mz.z + gu * mz.y + gr * mz.x;
    const Vec3f bodyF = obj->GetGizmosForward();
    engine::Vector3 S = gr;
    // The barrel row is made to run towards the ship's bow, so that shell 0 leaves from the
    // forward end whichever side the gun faces. Dropping the height afterwards keeps the row
    // level.
    if (S.x * bodyF.x + S.z * bodyF.z < 0.0f) S = -S;
    S.y = 0.0f;
    const float gunYaw = gun->GetShipRot() * MathSP::RAD2DEG;
    // Made once: no name is built for each shot.
    static const std::string kSparks = "FX_Muzzle_Sparks", kSparksSmall = "FX_Muzzle_Sparks_small",
                             kShockWave = "ShockWaveWater";
    Vec2f viewerAt{};
    const bool viewer = ViewerPoint(viewerAt);
    // Own shots show their flash at any distance, the main guns with a shock wave on the water as
    // well. For other ships only the main guns flash, and only within FarGunDis of the viewer.
    // Torpedoes have none.
    if (cmd.type() != all_msg::GUN_TORPEDO) {
        if (self) {
            if (cmd.type() == all_msg::GUN_SUB_GUN) {
                ViewEffects::Create(kSparksSmall, M, {0, gunYaw, 0});
            } else {
                ViewEffects::Create(kSparks, M, {0, gunYaw, 0});
                // The wave starts 3 units in front of the muzzle, but at a fixed height just above
                // the water, however high the gun sits.
                const engine::Vector3 w = M + gf * 3.0f;
                ViewEffects::Create(kShockWave, {w.x, 0.1f, w.z}, {-90.0f, gunYaw, 0});
            }
        } else if (cmd.type() != all_msg::GUN_SUB_GUN && viewer &&
                   view::Len(viewerAt - view::Plane(M)) < static_cast<float>(GameConfig::FarGunDis)) {
            ViewEffects::Create(kSparks, M, {0, gunYaw, 0});
        }
    }
    // n counts the gaps between barrels, which centres the row on the muzzle. Three barrels 2
    // apart give offsets of 2, 0 and -2, and a fourth shell starts at -4.
    const int n = std::max(prop->gun_count - 1, 0);
    const float w = obj->GetPropertyLength();
    const float near = w * GameConfig::FireNearRangeRate;
    // The far end is at least twice the near one, so span cannot fall below near while near is
    // positive.
    const float span = w * GameConfig::FireNearRangeRate * std::max(GameConfig::FireFarRangeRate, 2.0f) - near;
    const float speedY = obj->GetProperty() ? obj->GetProperty()->GetBulletSpeedY() : 0.0f;
    for (int i = 0; i < cmd.bullets_size(); ++i) {
        const auto& b = cmd.bullets(i);
        const float dist = std::isfinite(b.distance()) ? b.distance() : 0.0f;
        const float ang = std::isfinite(b.ang()) ? b.ang() : 0.0f;
        // A shell past the last barrel goes on along the row, one gun_dis further each:
        // extra shells of a salvo never start on top of one another.
        const engine::Vector3 P3 = M + S * (prop->gun_dis * static_cast<float>(n) * 0.5f - prop->gun_dis * static_cast<float>(i));
        // Scales the upward speed by distance: flat up to near, full from near + span. With near
        // at 200 and span at 400, a shot of 300 gets 0.25 of speedY. A span of zero or less would
        // break the division, so it becomes a plain near or far choice.
        const float arc = span > 0.0f ? std::clamp((dist - near) / span, 0.0f, 1.0f) : (dist > near ? 1.0f : 0.0f);
        // Undoes the convention of GetFireAng: an angle of 3π/2 stands for a bearing of a quarter
        // turn, that is (1, 0).
        const Vec2f u{std::sin(MathSP::PI_2 - ang), std::cos(MathSP::PI_2 - ang)};
        auto shell = NetPacketFactory::Instance().GetBullet();
        if (cmd.type() == all_msg::GUN_TORPEDO) {
            // A torpedo is launched straight along the commanded angle over a path measured in
            // ship widths; the command's distance affects only its arc. Shells in the other branch
            // aim at a landing point.
            const float width = obj->GetPropertyWidth();
            shell->FireBullet(self, P3, u, 2.0f * width, 8.0f * width, arc * speedY, static_cast<float>(i) * 0.1f,
                              cmd.type(), ExpCb());
        } else {
            // The commanded distance counts from the gun's mount, while the shell starts at its
            // barrel. Direction and length are therefore worked out again from P3, so that the
            // barrel's offset does not shift the landing.
            const Vec2f landing = mount + u * dist;
            const Vec2f v = landing - view::Plane(P3);
            float distance = view::Len(v);
            // A landing on the muzzle itself has no direction: it falls straight where it starts.
            const Vec2f dir = distance > 0.0f ? v * (1.0f / distance) : Vec2f{0.0f, 0.0f};
            if (cmd.type() == all_msg::GUN_SUB_GUN && distance > 0.0f)
                distance = WorldMapShipTest(view::Plane(P3), dir, distance);
            shell->FireBullet(self, P3, dir, distance, obj->GetBulletSpeedX(), arc * speedY,
                              static_cast<float>(i) * 0.1f + delay, cmd.type(), ExpCb());
        }
        // The shell is moved into the list and must not be touched after this.
        bullet.push_back(std::move(shell));
    }
    engine::GameObject* at = gun->GetTrans();
    const std::string tag = Tag(obj->GetId());
    if (cmd.type() == all_msg::GUN_SUB_GUN) {
        ViewAudio::PlaySE("SubGunFire", at, 0.0f, false, self ? 1.0f : 0.6f, tag);
    } else if (cmd.type() == all_msg::GUN_TORPEDO) {
        ViewAudio::PlaySE("TorpedoLaunch", at, 0.0f, false, self ? 1.0f : 0.6f, tag);
    } else {
        // As for explosions: gone under, the own view waits hidden at the origin,
        // far from where the camera stays.
        const Vec2f d = view::Plane(gpos) - viewerAt;
        const float far = static_cast<float>(GameConfig::FarGunDis);
        if (!viewer || view::Dot(d, d) >= far * far) ViewAudio::PlaySE("Ship_Fire1Far", at, 0.0f, false, 1.0f, tag);
        else ViewAudio::PlaySE("Ship_Fire1", at, 0.0f, false, self ? 1.0f : 0.3f, tag);
    }
}

// Shortens a straight shot to the first thing that stops it. Low walls, air walls, torpedoes, dead
// ships and the own ship let it through; a live ship of either side does not. With a length of 200
// and a hit at 0.4 the shot ends at 80.
float ViewWorld::WorldMapShipTest(Vec2f playerPos, Vec2f toDir, float dis) const {
    float hitDis = dis;
    const Vec2f d = view::Norm(toDir);
    if ((d.x == 0.0f && d.y == 0.0f) || !(dis > 0.0f)) return hitDis;
    const Vec2f to = playerPos + d * dis;
    XBox2D::RayCast(
        [&](b2Fixture* fix, const b2Vec2&, const b2Vec2&, float fraction) -> float {
            const auto tag = XBox2D::FixtureTag(fix);
            if (tag == XBox2D::LOW_WALL_DEF || tag == XBox2D::AIR_WALL_DEF || tag == XBox2D::TORPEDO_DEF) return 1.0f;
            if (tag == XBox2D::PLAYER_DEF) {
                const PhysicsShipObj* s = ShipOf(fix);
                if (!s || s->IsDead() || (selfShip && s == selfShip->Ship().get())) return 1.0f;
            }
            hitDis = std::min(hitDis, dis * fraction);
            // Going on with the full segment is needed because hits may come in any order; min
            // keeps the nearest.
            return 1.0f;
        },
        {playerPos.x, playerPos.y}, {to.x, to.y});
    return hitDis;
}

// Fires one anti-air shell from a ship at the nearest enemy plane, if it has the passive, is alive
// and a gun is ready to be picked. It is for show on any ship, so the sides are compared per ship
// and not taken from the viewer.
void ViewWorld::UpdateAntiAir(ViewShipObj* ship) {
    // No plane in the air: nothing to fire at (the cheap test first).
    if (!ship || planeObjs.empty() || !ship->HasPassive("air_gun") || ship->IsDead()) return;
    // A ship that can dive fires at planes only in the CAN_DOWN state.
    if (ship->CheckHasDiveSkill() && ship->currentDiveStatus != DiveStatus::CAN_DOWN) return;
    const bool ownTeam = ship->GetTeam() == selfTeamId;
    ViewPlaneObj* nearest = nullptr;
    float best = 0.0f;
    for (const auto& p : planeObjs) {
        // Both flags are relative to the viewer's side, so equal flags mean that plane and ship
        // are on the same side.
        if (!p->isExist() || p->isSelfTeam() == ownTeam) continue;
        const float dx = p->GetPos().x - ship->posVector.x, dz = p->GetPos().z - ship->posVector.z;
        const float d2 = dx * dx + dz * dz;
        if (!nearest || d2 < best) {
            nearest = p.get();
            best = d2;
        }
    }
    // best is a squared distance and is set directly against maxAntiAirDis, so that figure works
    // as a square: a value of 2500 would mean a reach of 50.
    if (!nearest || best > GameConfig::maxAntiAirDis) return;
    CannonObject* gun = ship->GetRandomAirGunForFire();
    if (!gun) return;
    const engine::Vector3 from = gun->GetTrans() ? gun->GetTrans()->transform().position() : ship->posVector;
    auto shell = NetPacketFactory::Instance().GetBullet();
    shell->FireBullet(ship->IsPlayer(), from, nearest->GetPos(), GameConfig::airGunTime, 0.0f,
                      all_msg::GUN_AIR_DEFENSE, ExpCb());
    bullet.push_back(std::move(shell));
}

// The same search as UpdateAntiAir, made from the payload's position. As the payload has no ship
// to ask for its side, the viewer's team decides which planes are hostile.
void ViewWorld::UpdatePayloadAntiAir(const ViewPayloadPtr& pl) {
    if (!pl) return;
    // The payload counts as team 1.
    const bool shootSelfTeam = selfTeamId == all_msg::TEAM_2;
    ViewPlaneObj* nearest = nullptr;
    float best = 0.0f;
    for (const auto& p : planeObjs) {
        if (!p->isExist() || p->isSelfTeam() != shootSelfTeam) continue;
        const float dx = p->GetPos().x - pl->GetPos().x, dz = p->GetPos().z - pl->GetPos().z;
        const float d2 = dx * dx + dz * dz;
        if (!nearest || d2 < best) {
            nearest = p.get();
            best = d2;
        }
    }
    if (!nearest || best > GameConfig::maxAntiAirDis) return;
    engine::Vector3 from;
    // The gun's position comes back through from, which holds nothing useful when the call fails.
    if (!pl->GetRandomAirGunForFire(from)) return;
    auto shell = NetPacketFactory::Instance().GetBullet();
    shell->FireBullet(false, from, nearest->GetPos(), GameConfig::airGunTime, 0.0f, all_msg::GUN_AIR_DEFENSE, ExpCb());
    bullet.push_back(std::move(shell));
}

// Throws a depth charge from a random antisubmarine gun to the side of the ship that the gun
// stands on.
void ViewWorld::TouchOffAntisubmarine(int sid) {
    auto v = GetShipById(sid);
    if (!v || !v->HasPassive("depth_bomb") || v->IsDead()) return;
    CannonObject* gun = v->GetRandomAntisubmarineGunForFire();
    if (!gun) return;
    const float yaw = v->GetShipForward();
    // The sign of the gun's x position on the ship picks the side; a gun exactly on the centre
    // line counts as port.
    const bool starboard = gun->GetTrans() ? gun->GetTrans()->transform().localPosition().x > 0.0f
                                           : gun->GetProperty().gunPos.x > 0.0f;
    // Starboard is the heading turned a quarter to the right: at yaw 0 it is (1, 0), and port is
    // (-1, 0).
    const Vec2f dir = starboard ? Vec2f{std::cos(yaw), -std::sin(yaw)} : Vec2f{-std::cos(yaw), std::sin(yaw)};
    const engine::Vector3 from = gun->GetTrans() ? gun->GetTrans()->transform().position() : v->posVector;
    const float width = v->GetWidth();
    // An interval of zero or below would break the division that follows, so 1 replaces it.
    const float interval = GameConfig::AntisubmarineGunInterval > 0.0f ? GameConfig::AntisubmarineGunInterval : 1.0f;
    auto shell = NetPacketFactory::Instance().GetBullet();
    // Distance and speed are both taken from the width so that their ratio is the interval: a
    // width of 20 and an interval of 0.5 give 10 at a speed of 20, half a second of travel.
    shell->FireBullet(v->IsPlayer(), from, dir, width * 0.5f, width * (1.0f / interval) * 0.5f, 0.0f,
                      GameConfig::airGunTime, all_msg::GUN_DEPTH_BOMB, ExpCb());
    bullet.push_back(std::move(shell));
}

// Draws a shot from the payload at obj, which is the ship fired at. The payload has no shell speed
// of its own here, so the target's is used.
void ViewWorld::AddPayloadBullet(const ViewShipPtr& obj) {
    if (!payload || !payload->GetEscortTrans() || !obj) return;
    const engine::Vector3 F = payload->GetNearestFirePoint(obj->posVector);
    const Vec2f v{obj->posVector.x - F.x, obj->posVector.z - F.z};
    const float distance = view::Len(v);
    const Vec2f dir = distance > 0.0f ? v * (1.0f / distance) : Vec2f{0.0f, 0.0f};
    auto shell = NetPacketFactory::Instance().GetBullet();
    shell->FireBullet(obj->IsPlayer(), F, dir, distance, obj->GetBulletSpeedX(), 0.0f, 0.0f, all_msg::GUN_SUB_GUN, ExpCb());
    bullet.push_back(std::move(shell));
}

// --- explosions ---------------------------------------------------------------------------------

void ViewWorld::TargetMark(const all_msg::PB_WS_SC_Explosion& exp) {
    if (!selfShip || exp.hitted_players_size() == 0) return;
    // Marks the frame only for explosions that the own ship caused and that hit somebody.
    if (static_cast<uint32_t>(exp.fire_player_id()) != selfShip->GetId()) return;
    if (targetFrame) targetFrame->TargetEnemy(exp.type(), false);
}

void ViewWorld::UpdateBurn(const all_msg::PB_WS_SC_Explosion& exp) {
    const Vec2f at{exp.x(), exp.y()};
    // Each entry in the hit list is handled by itself, and a ship without a view is skipped.
    for (const auto& h : exp.hitted_players())
        if (auto v = GetShipById(static_cast<int>(h.hitted_player_id()))) v->UpdateShipBurn(at);
}

// Cleans the message's numbers, finds out whether the point lies on a hull and passes on to the
// overload that draws. Broken coordinates become 0 and a broken height 0.1.
void ViewWorld::AddExplosion(const all_msg::PB_WS_SC_Explosion& exp, bool self, float height) {
    const float x = std::isfinite(exp.x()) ? exp.x() : 0.0f, y = std::isfinite(exp.y()) ? exp.y() : 0.0f;
    // Depth charges skip the hull test and count as misses, which gives them the water splash even
    // beside a ship.
    const bool isHit = exp.type() != all_msg::GUN_DEPTH_BOMB && TestExplosionPoint(x, y);
    AddExplosion(x, y, exp.type(), self, exp.fire_player_id(), isHit, std::isfinite(height) ? height : 0.1f);
}

void ViewWorld::AddExplosion(float x, float y, all_msg::GUN_TYPE type, bool self, int firePlayerId, bool isHit,
                             float height) {
    (void)self;
    // Measured from the own ship where it shows (its wreck too), or a replay's
    // camera; gone under, its hidden view waits at the origin, far from where
    // the camera stays.
    Vec2f viewerAt{};
    // With no viewer the distance is made huge, which selects the far sound and rules out a camera
    // shake in one step.
    const float distance = ViewerPoint(viewerAt) ? view::Len(viewerAt - Vec2f{x, y}) : 1e9f;
    const bool far = distance >= static_cast<float>(GameConfig::FarGunDis);
    // The effect and sound names, made once: no string is built for each explosion.
    static const std::string kTorpedoSplash = "TorpedoSplash", kInWater = "FX_Water inwater",
                             kSmall = "FX_Explosions_small", kAir = "Explosion_4", kBurn = "Explosion_2",
                             kPlain = "FX_Explosions", kBig = "FX_Explosions_Big", kHitWater = "CannonHitWater",
                             kNear = "Explosion1", kFar = "Explosion1Far";
    const std::string* fx = nullptr;
    const std::string* se = far ? &kFar : &kNear;
    float volume = 1.0f;
    bool water = false;
    // The order of these tests matters. GUN_NONE must come first, or it would be caught as a miss.
    // The water branch then takes torpedoes, planes and each miss except anti-air bursts, so the
    // cases for sub guns, burning shells and the rest are reached only after a hit.
    if (type == all_msg::GUN_NONE) {
        fx = &kTorpedoSplash;
        se = nullptr;
        water = true;
    } else if (type == all_msg::GUN_TORPEDO || type == all_msg::GUN_PLANE || (type != all_msg::GUN_AIR_DEFENSE && !isHit)) {
        fx = &kInWater;
        se = &kHitWater;
        water = true;
    } else if (type == all_msg::GUN_SUB_GUN) {
        fx = &kSmall;
        volume = 0.5f;
    } else if (type == all_msg::GUN_AIR_DEFENSE) {
        fx = &kAir;
    } else if (type == all_msg::GUN_BURN_CANNON) {
        fx = &kBurn;
    } else {
        // Variety for main gun hits: values above 0.2 give the plain effect, the others the big
        // one.
        fx = engine::Random::value() > 0.2f ? &kPlain : &kBig;
    }
    // An explosion stands upright, or lies on the water: each rotation worked out once.
    static const engine::Vector3 kOnWater{-90, 0, 0}, kUpright{};
    static const engine::Quaternion kOnWaterRot = engine::Quaternion::Euler(kOnWater),
                                    kUprightRot = engine::Quaternion::Euler(kUpright);
    // The simulation's y is the scene's z, and the height goes in between.
    auto* obj = ViewEffects::Create(*fx, {x, height, y}, water ? kOnWater : kUpright, water ? kOnWaterRot : kUprightRot);
    // A negative player id would turn into a huge unsigned number, so it is raised to 0 before the
    // cast.
    if (se) ViewAudio::PlaySE(*se, obj, 0.0f, false, volume, Tag(static_cast<uint32_t>(std::max(firePlayerId, 0))));
    const float len = selfShip ? std::fabs(selfShip->GetLength()) : 0.0f;
    // Only heavy explosions near the own ship shake the camera. The strength falls evenly to zero
    // at three ship lengths: with a length of 50, a blast 75 away shakes at half power. The length
    // test also keeps the division from a zero.
    if (type != all_msg::GUN_NONE && type != all_msg::GUN_SUB_GUN && type != all_msg::GUN_AIR_DEFENSE &&
        type != all_msg::GUN_DEPTH_BOMB && len > 0.0f && distance < 3.0f * len)
        if (auto* cf = GetCameraFllow())
            cf->ShakeCamera(engine::Mathf::Lerp(GameConfig::ExplosionShakePower, 0.0f, distance / (3.0f * len)), false, false);
}

namespace {
// Tests a point against the hull, taken as a rectangle turned to the ship's heading. Quick
// rejections come first, because this runs over the ships for each explosion.
bool OnShip(const ViewShipObj& v, float x, float y) {
    // A hidden view (gone under, or not yet placed) waits at the scene's origin: no hull is there.
    if (!v.shown) return false;
    const Vec2f c = v.GetPos();
    // A point well outside the hull's circumscribed circle is off the hull
    // whatever its heading: no sine for the ships far from an explosion.
    const float dx = x - c.x, dy = y - c.y;
    const float reach = v.HullReach();
    if (dx * dx + dy * dy > reach * reach) return false;
    const Vec2f size = v.GetSize();
    const float h = v.GetShipForward();
    const Vec2f f{std::sin(h), std::cos(h)};
    const Vec2f r{f.y, -f.x};
    // size.x is the width and size.y the length. A 4 by 20 hull at the origin with heading 0 has
    // FR at (2, 10), RL at (-2, -10), FL at (-2, 10) and RR at (2, -10).
    const Vec2f FR = c + f * (size.y / 2.0f) + r * (size.x / 2.0f);
    const Vec2f RL = c - f * (size.y / 2.0f) - r * (size.x / 2.0f);
    const Vec2f FL = FR - r * size.x;
    const Vec2f RR = FR - f * size.y;
    return MathSP::TestPoint(FL, RL, RR, FR, {x, y});
}
}  // namespace

// Life is not asked: a wreck that still shows counts as a hull.
bool ViewWorld::TestExplosionPoint(float x, float y) const {
    for (const auto& base : ships)
        if (OnShip(static_cast<const ViewShipObj&>(*base), x, y)) return true;
    return false;
}

// Any visible hull of the given team counts, not just the own ship's.
bool ViewWorld::TestSelfExplosionPoint(float x, float y, all_msg::TEAM_TYPE team) const {
    for (const auto& base : ships) {
        const auto& v = static_cast<const ViewShipObj&>(*base);
        if (v.GetTeam() == team && OnShip(v, x, y)) return true;
    }
    return false;
}

// --- torpedoes, planes and their warnings -----------------------------------------------------

float ViewWorld::BearingFromCamera(Vec2f dir) const {
    // Without a camera, bearings are measured from +y, so the warning ring still gets a usable
    // angle.
    Vec2f f{0.0f, 1.0f};
    if (camera) {
        const engine::Vector3 cf = camera->transform().forward();
        f = view::Norm({cf.x, cf.z});
    }
    return MathSP::VectorAngle(f, dir);
}

// Moves the torpedo views and finds those that threaten the own ship. One is a threat when it is
// hostile, within TorpedoDangerDis, moving towards the ship, and its straight course meets the
// hull. The results feed the warning ring and a looping sound.
void ViewWorld::UpdateTorpedosObj(const PhysicsShipObj* playerShip) {
    std::vector<float> warnings;
    bool anyWarning = false, anyNear = false;
    const bool ownAlive = playerShip && !playerShip->IsDead() && !playerShip->IsReady();
    const float dd = GameConfig::TorpedoDangerDis;
    for (auto& t : torpedosObj) {
        // Cleared on each pass before the test, so that the Update call below sees this frame's
        // answer and not an old one.
        t->isDanger = false;
        const auto& pt = t->physicsTorpedo;
        if (pt && ownAlive && pt->GetFireTeamId() != selfTeamId) {
            const b2Vec2 tp = pt->GetPos();
            const Vec2f rel = P(playerShip) - Vec2f{tp.x, tp.y};
            const b2Vec2 lv = pt->GetTempLinearVel();
            const Vec2f v{lv.x, lv.y};
            // These cheap tests spare most rays. A torpedo at rest has no course to cast along,
            // and a dot product of zero or less means that it is passing or moving away.
            if (view::Dot(rel, rel) < dd * dd && (v.x != 0.0f || v.y != 0.0f) && view::Dot(v, rel) > 0.0f) {
                const Vec2f to = Vec2f{tp.x, tp.y} + view::Norm(v) * dd;
                const std::string failure = XBox2D::TryRayCast(
                    [&](b2Fixture* fix, const b2Vec2&, const b2Vec2&, float fraction) -> float {
                        // Everything but the own ship's hull is passed through, so a wall or
                        // another ship in between does not silence the warning.
                        if (XBox2D::FixtureTag(fix) != XBox2D::PLAYER_DEF || std::fabs(fraction) > 1.0f) return 1.0f;
                        if (ShipOf(fix) != playerShip) return 1.0f;
                        t->isDanger = true;
                        anyWarning = true;
                        // Near means within the first half of the danger distance: with 200, a
                        // hull 90 ahead lies at 0.45 and counts as near.
                        if (fraction <= 0.5f) anyNear = true;
                        return 0.0f;
                    },
                    tp, {to.x, to.y});
                if (!failure.empty()) {
                    // The rest of the walk waits for the next frame; what was found still warns.
                    Outlog::Debug("RayCastConfirmError -> " + failure);
                    break;
                }
                // rel points from the torpedo to the ship; turned round it gives the direction in
                // which the player must look.
                if (t->isDanger) warnings.push_back(BearingFromCamera(rel * -1.0f));
            }
        }
        t->Update(pt ? pt->GetShipPosQueue() : nullptr, camera.get());
    }
    // After the end of the game the torpedoes still move, but ring and sound are left as they are.
    if (isGameOver) return;
    torpedoWarnings = warnings;
    if (auto* ring = warningTorpedo.get()) {
        ring->SetRingAlpha(1.0f);
        ring->RefreshTorpedoWarning(torpedoWarnings);
    }
    if (anyWarning) {
        const std::string want = anyNear ? "warningNear" : "warning";
        if (!warningSe) {
            warningSe = ViewAudio::PlaySE(want, nullptr, 0.0f, true, 1.0f, "");
        } else if (warningSe->name != want) {
            // The running loop must end before its handle is overwritten, or nothing could stop it
            // afterwards. A loop that already has the right name plays on without a restart.
            ViewAudio::EndLoop(warningSe);
            warningSe = ViewAudio::PlaySE(want, nullptr, 0.0f, true, 1.0f, "");
        }
    } else if (warningSe) {
        ViewAudio::EndLoop(warningSe);
        warningSe = nullptr;
    }
}

// Moves the planes, drops those that are finished and gathers warnings for enemy planes flying at
// the own ship. Ring and sound are handled as for torpedoes, with a single sound level.
void ViewWorld::UpdatePlaneObj(const PhysicsShipObj* playerShip) {
    std::vector<float> warnings;
    bool threat = false;
    const bool ownAlive = playerShip && !playerShip->IsDead() && !playerShip->IsReady();
    for (size_t i = 0; i < planeObjs.size();) {
        auto& p = planeObjs[i];
        if (p->Update(isGameOver)) {
            // Erasing shifts the next plane into this index, so i stays put; p no longer refers to
            // the finished plane and is not used again in this round.
            planeObjs.erase(planeObjs.begin() + static_cast<long>(i));
            continue;
        }
        // Advanced before the tests below so that each continue moves on. p still refers to the
        // plane just updated.
        ++i;
        if (p->isSelfTeam() || !ownAlive) continue;
        auto phy = p->GetPhyPlane();
        if (!phy) continue;
        const Vec3f f = phy->GetCurForward();
        if ((f.x == 0.0f && f.y == 0.0f) || !AABBCastPlaneWarning(phy.get(), playerShip)) continue;
        const Vec3f cp = phy->GetCurPos();
        warnings.push_back(BearingFromCamera(Vec2f{cp.x, cp.y} - P(playerShip)));
        threat = true;
    }
    if (isGameOver) return;
    planeWarnings = warnings;
    if (auto* ring = warningTorpedo.get()) {
        ring->SetRingAlpha(1.0f);
        ring->RefreshPlaneWarning(planeWarnings);
    }
    // The handle doubles as the record that the loop is playing: it starts on the first threat and
    // ends on the first pass without one.
    if (threat && !planeWarningSe) {
        planeWarningSe = ViewAudio::PlaySE("skywarning", nullptr, 0.0f, true, 1.0f, "");
    } else if (!threat && planeWarningSe) {
        ViewAudio::EndLoop(planeWarningSe);
        planeWarningSe = nullptr;
    }
}

// The corridor test of AABBCastTarget seen from a plane: the ship must lie ahead, no further to
// the side than its larger dimension and no further ahead than PlaneDangerDis. Flying along +y
// with the ship at (10, 100) from it, side is 10 and the distance ahead is 100.
bool ViewWorld::AABBCastPlaneWarning(const PhysicsPlaneObj* planeObj, const PhysicsShipObj* playerShip) const {
    if (!planeObj || !playerShip) return false;
    const Vec3f f = planeObj->GetCurForward();
    const Vec2f g = view::Norm({f.x, f.y});
    // A plane with no level direction has no corridor, and the dot products would all be zero and
    // pass as a hit.
    if (g.x == 0.0f && g.y == 0.0f) return false;
    const Vec2f lat{g.y, -g.x};
    const Vec3f cp = planeObj->GetCurPos();
    const Vec2f rel = P(playerShip) - Vec2f{cp.x, cp.y};
    const float w = std::max(playerShip->GetWidth(), playerShip->GetHeight());
    const float side = view::Dot(lat, rel);
    const float dd = GameConfig::PlaneDangerDis;
    return view::Dot(g, rel) >= 0.0f && std::fabs(side) <= w && view::Dot(rel, rel) - side * side <= dd * dd;
}

// Ends the torpedo side entirely: sound, ring and the torpedo views themselves. Each view gets its
// Dis call before the list lets go of it. The handle is cleared so that a later warning starts a
// new loop.
void ViewWorld::StopTorpedoWarning() {
    if (warningSe) ViewAudio::EndLoop(warningSe);
    warningSe = nullptr;
    if (auto* ring = warningTorpedo.get()) ring->SetRingAlpha(0.0f);
    for (auto& t : torpedosObj) t->Dis();
    torpedosObj.clear();
}

// Stops the sound alone; planes and ring stay. If a threat remains and UpdatePlaneObj runs again
// before the game is over, the empty handle lets it start the loop anew.
void ViewWorld::SetPlaneWarning() {
    if (planeWarningSe) ViewAudio::EndLoop(planeWarningSe);
    planeWarningSe = nullptr;
}
