#include "battle/view/ViewWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/StandInLog.h"
#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/NetPacketFactory.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "ui/UISys.h"

namespace {
// The battle views standing, each with the number it was made under: a
// shell's landing reaches its own view only, never one made later in its
// place. Each shell's report holds its view and that number alone, and so
// keeps them in place without an allocation of its own.
std::vector<std::pair<const ViewWorld*, std::uint64_t>>& Standing() {
    // Never destroyed: a late report may still ask while the program ends.
    static auto& list = *new std::vector<std::pair<const ViewWorld*, std::uint64_t>>();
    return list;
}
std::uint64_t NumberOf(const ViewWorld* w) {
    for (const auto& [v, n] : Standing())
        if (v == w) return n;
    return 0;
}
void Leave(const ViewWorld* w) {
    auto& list = Standing();
    list.erase(std::remove_if(list.begin(), list.end(), [w](const auto& e) { return e.first == w; }), list.end());
}
}  // namespace

ViewWorld::ViewWorld(const std::vector<std::shared_ptr<PhysicsShipObj>>& playInfo, all_msg::TEAM_TYPE sTeamId,
                     std::function<void(const std::string&)> hint)
    : selfTeamId(sTeamId), showHint(std::move(hint)) {
    static std::uint64_t made = 0;
    Leave(this);  // one whose making failed half way never left
    Standing().emplace_back(this, ++made);
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    // Shells come from the factory's pool, in batches of ten.
    NetPacketFactory::Instance().Init();
    // The HUD's lock frame under the interface root; a view without its HUD (no "UI Root") keeps its own.
    if (engine::ComponentRegistry::Instance().Has("TargetFrameUI") && engine::GameObject::Find("UI Root"))
        if (auto* f = UISys::CreateT<LockFrame>("TargetFrame")) targetFrame = f;
    if (!targetFrame) {
        auto* go = engine::GameObject::Create("TargetFrame");
        targetFrame = go->AddComponent<ViewLockFrame>();
    }
    frameObject = &targetFrame->gameObject();
    targetFrame->Init();
    // Lessons of the first shot and torpedo are per battle.
    CannonObject::tempFirstFire = false;
    CannonObject::tempFirstTorpedo = false;
    for (const auto& s : playInfo) AddPlayer(s);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    lastScrPos = {std::clamp(targetOffset.x + 0.5f, 0.0f, 1.0f) * w, std::clamp(targetOffset.y + 0.5f, 0.0f, 1.0f) * h,
                  0.0f};
    isGameOver = false;
}

ViewWorld::~ViewWorld() {
    if (auto* f = frameObject.get()) engine::Destroy(f);
    // Pooled objects go back to the pool with the battle.
    for (auto& b : bullet) b->Dispose();
    for (auto& t : torpedosObj) t->Dis();
    for (auto& p : props) p->Dis();
    Leave(this);
}

void ViewWorld::Init(engine::Camera* ca) { camera = ca; }

CameraFllow* ViewWorld::GetCameraFllow() const { return camera ? camera->GetComponent<CameraFllow>() : nullptr; }

ViewShipPtr ViewWorld::GetShipById(int sid) const {
    for (const auto& s : ships)
        if (s && static_cast<int>(s->GetId()) == sid) return std::static_pointer_cast<ViewShipObj>(s);
    return nullptr;
}

std::vector<ViewShipPtr> ViewWorld::GetAllShips() const {
    std::vector<ViewShipPtr> out;
    out.reserve(ships.size());
    for (const auto& s : ships) out.push_back(std::static_pointer_cast<ViewShipObj>(s));
    return out;
}

ViewFootholdPtr ViewWorld::GetFootholdById(int fid) const {
    for (const auto& f : viewFootholds)
        if (f->GetId() == fid) return f;
    return nullptr;
}

bool ViewWorld::ShipHasView(const PhysicsShipObj* s) const {
    if (!s) return false;
    for (const auto& v : ships)
        if (std::static_pointer_cast<ViewShipObj>(v)->Ship().get() == s) return true;
    return false;
}

bool ViewWorld::Submerged(const PhysicsShipObj* s) {
    return s && s->CheckHasDiveSkill() && s->GetDiveStatus() == DiveStatus::CAN_UP;
}

ExplosionCallback ViewWorld::ExpCb() {
    const std::uint64_t number = NumberOf(this);
    return [this, number](const all_msg::PB_WS_SC_Explosion& e, bool self, float h) {
        if (number != 0 && NumberOf(this) == number) AddExplosion(e, self, h);
    };
}

// --- registries ---------------------------------------------------------------------------

void ViewWorld::AddPlayer(const std::shared_ptr<PhysicsShipObj>& playInfo) {
    if (!playInfo) return;
    // A player who logs in again keeps the view he has.
    if (GetShipById(static_cast<int>(playInfo->GetId()))) return;
    auto v = std::make_shared<ViewShipObj>(playInfo, selfTeamId);
    v->BindLabel(v);
    ships.push_back(v);
    if (playInfo->IsPlayer()) selfShip = v;
}

void ViewWorld::ActivePlayer(const std::shared_ptr<PhysicsShipObj>& phy_ship, float camAng, const ReloadField& cdFrame,
                             int remoteFrame) {
    (void)camAng;
    if (!phy_ship) return;
    auto v = GetShipById(static_cast<int>(phy_ship->GetId()));
    if (!v) return;
    v->SetActive(false, nullptr, 0);
    const b2Vec2 p = phy_ship->GetPos();
    v->ResetShipTrans1({p.x, p.y}, phy_ship->GetRockPos(true), phy_ship->GetRotation());
    v->SetActive(true, &cdFrame, remoteFrame);
    if (v != selfShip) return;
    lastScrPos = {static_cast<float>(engine::Screen::width()) / 2.0f, static_cast<float>(engine::Screen::height()) / 2.0f,
                  0.0f};
    if (targetFrame) targetFrame->SetPosition(lastScrPos);
    SetUI(true);
    if (auto* cf = GetCameraFllow()) {
        cf->ChangeTarget(v->GetShipTrans() ? v->GetShipTrans() : cf->target.get());
        cf->ResetCamera(v->GetShipForward(), v->GetLength(), v->GetHeight());
        // Without a ship object the camera follows the shown pose.
        if (!v->GetShipTrans()) cf->transform().SetPosition(v->posVector);
    }
    target = nullptr;
    if (auto* f = targetFrame.get()) {
        f->ResetTargetFrame();
        f->LostTarget();
    }
}

void ViewWorld::RemovePlayer(int rid) {
    auto it = std::find_if(ships.begin(), ships.end(), [&](const auto& s) { return s && static_cast<int>(s->GetId()) == rid; });
    if (it == ships.end()) {
        Outlog::Debug("view world removeplayer  not find id = " + std::to_string(rid));
        return;
    }
    auto v = std::static_pointer_cast<ViewShipObj>(*it);
    v->SetActive(false, nullptr, 0);
    // The water of a sinking plays apart from the hull and would play on where it went under;
    // the hull's own effects would go with it instead of back to the pool.
    v->GiveBackFx();
    if (auto* obj = v->GetShipTrans()) engine::Destroy(obj);
    if (target && v->Ship() == target) target = nullptr;
    if (v == selfShip) selfShip = nullptr;
    ships.erase(it);
}

void ViewWorld::RemoveShipById(uint32_t rid) {
    auto it = std::find_if(ships.begin(), ships.end(), [&](const auto& s) { return s && s->GetId() == rid; });
    if (it == ships.end()) return;
    if (*it == selfShip) selfShip = nullptr;
    ships.erase(it);
}

void ViewWorld::AddPlaneObj(const std::shared_ptr<PhysicsPlaneObj>& obj) {
    if (!obj) return;
    auto fv = GetShipById(obj->GetFirePlayerId());
    if (!fv) return;
    // Deck slots are flown for the own carrier only; the others launch from the deck's position.
    FighterSlot* slot = fv->IsPlayer() ? fv->GetReadyFighter() : nullptr;
    auto pv = std::make_shared<ViewPlaneObj>(fv->IsPlayer(), fv->GetTeam() == selfTeamId, obj, fv, slot, ExpCb());
    // The sortie calls back when the server reports its bomb; the view may be gone by then.
    std::weak_ptr<ViewPlaneObj> weak = pv;
    obj->SetBombAction([weak](Vec3f hit) {
        if (auto p = weak.lock(); p && !p->hasDispose) p->Bomb(hit);
    });
    planeObjs.push_back(std::move(pv));
    if (obj->IsDead() && fv == selfShip)
        if (auto* gun = fv->GetCannonById(obj->GetGunId())) gun->SetDead();
}

void ViewWorld::HandlePlaneState(const all_msg::PB_WS_SC_PlaneState& ps, const std::shared_ptr<PhysicsPlaneObj>& plane) {
    if (ps.state() != all_msg::PLANE_DEAD || !plane || !selfShip) return;
    if (plane->GetFirePlayerId() != static_cast<int>(selfShip->GetId())) return;
    auto* gun = selfShip->GetCannonById(static_cast<int>(ps.gun_id()));
    if (!gun || ps.param() == 0) return;
    gun->SetDead();
    gun->AddCooldown(ps.param());
}

void ViewWorld::AddFoothold(const std::shared_ptr<FootholdObj>& obj) {
    if (!obj) return;
    viewFootholds.push_back(std::make_shared<ViewFoothold>(obj, selfTeamId));
}

void ViewWorld::AddAssaultPoint(const std::shared_ptr<AssaultPointObj>& obj) {
    if (!obj) return;
    viewFootholds.push_back(std::make_shared<ViewFoothold>(obj, selfTeamId));
}

void ViewWorld::InitPayload(const std::shared_ptr<PhysicsPayloadObj>& phyPayload, all_msg::TEAM_TYPE team) {
    if (!phyPayload) return;
    payload = std::make_shared<ViewPayloadObj>(phyPayload, team);
}

void ViewWorld::AddTorpedoObj(const std::shared_ptr<PhysicsTorpedoObj>& torpedoObj, float x, float y, float ang,
                              const std::shared_ptr<PhysicsShipObj>& obj) {
    if (!torpedoObj) return;
    const bool isFriend = obj && obj->GetTeamId() == selfTeamId;
    torpedosObj.push_back(std::make_shared<ViewTorpedoObj>(torpedoObj, x, y, ang, isFriend, obj && obj->IsPlayer()));
}

void ViewWorld::RemoveTorpedo(uint32_t tid) {
    auto it = std::find_if(torpedosObj.begin(), torpedosObj.end(), [&](const auto& t) { return t->GetId() == tid; });
    if (it == torpedosObj.end()) return;
    (*it)->Dis();
    torpedosObj.erase(it);
}

void ViewWorld::AddProp(const ViewPropPtr& vpo) {
    if (vpo) props.push_back(vpo);
}

void ViewWorld::RemoveProp(int pid, const std::shared_ptr<PhysicsShipObj>& obj) {
    (void)obj;
    auto it = std::find_if(props.begin(), props.end(), [&](const auto& p) { return static_cast<int>(p->GetId()) == pid; });
    if (it == props.end()) return;
    (*it)->Dis();
    props.erase(it);
}

// --- per frame ------------------------------------------------------------------------------

void ViewWorld::Update(const PhysicsShipObj* playerShip, const PhysicsPayloadObj* pload) {
    (void)pload;
    const float dt = view::FrameDt();
    if (payload) {
        payload->UpdateEx();
        UpdatePayloadAntiAir(payload);
    }
    // Each view read through its pointer: no count of holders moved per ship and frame.
    ViewShipObj* const self = selfShip.get();
    for (const auto& base : ships) {
        auto* v = static_cast<ViewShipObj*>(base.get());
        const auto& phy = v->Ship();
        if (!phy) continue;
        const b2Vec2 lv = phy->GetTempLinearVel();
        const bool moving = lv.LengthSquared() > 0.5f;
        const float angVel = v == self ? phy->GetAngularVel() : 0.0f;
        const Vec3f rock = phy->GetRockPos(false);
        if (phy->IsDead()) {
            if (v == self) {
                if (!isGameOver)
                    if (auto* cf = GetCameraFllow()) cf->UpdateCameraGray(true);
                SetUI(false);
            }
            v->RunDead(phy.get());
            v->UpdateShipTrans(phy->GetShipPosQueue(), rock, angVel, moving, dt);
        } else {
            v->UpdateShipTrans(phy->GetShipPosQueue(), rock, angVel, moving, dt);
            if (v == self)
                SetUI(!isGameOver && !(phy->CheckHasDiveSkill() && v->currentDiveStatus != DiveStatus::CAN_DOWN));
        }
        v->SetUIFront(target && phy == target);
        UpdateAntiAir(v);
        if (v->CheckHasDiveSkill() && !phy->IsDead()) {
            // Seen on the tactical map (without a HUD: a team mate, or within sonar range of the own ship).
            bool visible;
            if (shownOnMap) {
                visible = shownOnMap(v->GetId());
            } else {
                visible = phy->GetTeamId() == selfTeamId;
                if (!visible && playerShip) {
                    const b2Vec2 d = phy->GetPos() - playerShip->GetPos();
                    visible = d.Length() <= GameConfig::SubVisiableDis;
                }
            }
            // The game over has taken every label off for good.
            v->ShowDiveEffect(visible, !isGameOver);
        }
    }
    if (selfShip && selfShip->CheckHasDiveSkill() && showDetectedHint) {
        if (selfShip->currentDiveStatus != DiveStatus::CAN_UP || isGameOver)
            showDetectedHint(false, false);
        else
            showDetectedHint(selfDetectedOnDive && selfDetectedOnDive(*selfShip), false);
    }
    LockShip(playerShip);
    for (size_t i = 0; i < bullet.size();) {
        auto& b = bullet[i];
        if (b->isFiring) b->BulletUpdate(dt);
        if (!b->isFiring) {
            b->Dispose();
            bullet.erase(bullet.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    UpdateTorpedosObj(playerShip);
    UpdatePlaneObj(playerShip);
    MoveDestroyer::Refresh(dt);
}

void ViewWorld::UpdateUI() {
    const float dt = view::FrameDt();  // once a frame, for every ship's turret pass
    float camYaw = camera ? camera->transform().eulerAngles().y : 0.0f;
    float bearing = camYaw;
    // A replay's viewer has left the list: no aim of its own, but the ships it
    // watches still turn their turrets, show their hit points and burn.
    if (selfShip) {
        if (!target) {
            UpdateAimTarget(GetTargetVec(toTargetDis, camera.get()), true);
        } else if (auto tv = GetShipById(static_cast<int>(target->GetId()))) {
            const engine::Vector3 scr = camera ? camera->WorldToScreenPoint(tv->posVector) : engine::Vector3{};
            const Vec2f d{tv->posVector.x - selfShip->posVector.x, tv->posVector.z - selfShip->posVector.z};
            bearing = view::Bearing(d);
            UpdateAimTarget(scr, true);
        }
    }
    // The camera's sight taken once for every ship: a ship out of it has its
    // turrets turned without their objects being written (the own ship's always are).
    const view::SightTest sight(camera.get());
    for (const auto& base : ships) {
        auto* v = static_cast<ViewShipObj*>(base.get());
        const auto& phy = v->Ship();
        if (!phy || phy->IsDead() || v->GetState() != ObjectState::ALIVE) continue;
        if (v == selfShip.get())
            v->UpdateUI(phy->GetCurrentHp(), bearing, camYaw, phy->needShowRehp, camera.get(), dt);
        else
            v->UpdateUI(phy->GetCurrentHp(), phy->GetDisplayAngle() * MathSP::RAD2DEG, 0.0f, phy->needShowRehp,
                        camera.get(), dt, sight.Sees(v->posVector, v->SightRadius()));
    }
}

namespace {

float PointRadius(const FootholdObj& f) { return f.radian; }
float PointRadius(const AssaultPointObj& a) { return a.GetRadian(); }

// One walk for capture and assault points: a point whose view has gone (or
// holds nothing) leaves the world's list, and the map drops its mark with it;
// each kept one is handed to `update` with its view and whether its mark
// shows (hidden while the own ship stands inside the point or lies sunk; a
// replay's viewer has no ship, and sees every mark).
template <class Point, class Update>
void UpdatePoints(ViewWorld& w, std::vector<std::shared_ptr<Point>>& points, Update update) {
    const bool showMark = !(w.hideFooth || w.isGameOver || (w.selfShip && w.selfShip->IsDead()));
    for (size_t i = 0; i < points.size();) {
        const auto& p = points[i];
        auto v = p ? w.GetFootholdById(p->GetId()) : nullptr;
        if (!v || v->isEmptyTF()) {
            if constexpr (requires(Point& q) { q.isRemoving; }) {
                if (p) p->isRemoving = true;
            }
            points.erase(points.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
        bool near = false;
        if (v->GetFoothTrans() && w.selfShip) {
            const float dx = v->pos.x - w.selfShip->posVector.x;
            const float dz = v->pos.z - w.selfShip->posVector.z;
            near = std::sqrt(dx * dx + dz * dz) < PointRadius(*p);
        }
        update(*p, *v, !near && showMark);
    }
}

}  // namespace

void ViewWorld::UpdateFoothold(std::vector<std::shared_ptr<FootholdObj>>& fto) {
    UpdatePoints(*this, fto, [this](const FootholdObj& f, auto& v, bool mark) {
        v.Update(f.GetPercent(), f.IsActive(), mark, camera.get());
    });
}

void ViewWorld::UpdateAssaultPoint(std::vector<std::shared_ptr<AssaultPointObj>>& points) {
    UpdatePoints(*this, points, [this](const AssaultPointObj&, auto& v, bool mark) { v.Update(mark, camera.get()); });
}

void ViewWorld::UpdateEscort(const PhysicsPayloadObj* phyPayload) {
    (void)phyPayload;
    if (!payload || payload->isEmptyTF()) return;
    const bool showMark = !(hideFooth || isGameOver || (selfShip && selfShip->IsDead()));
    const float dx = payload->posVector.x - (selfShip ? selfShip->posVector.x : 0.0f);
    const float dz = payload->posVector.z - (selfShip ? selfShip->posVector.z : 0.0f);
    const bool near = selfShip && std::sqrt(dx * dx + dz * dz) < 50.0f;
    payload->UpdateUIEscort(!near && showMark, camera.get());
}

// --- switches ------------------------------------------------------------------------------------

void ViewWorld::SetUI(bool b) {
    // Called on every frame: the stand-in's record notes each change only.
    if (loggedUI != (b ? 1 : 0)) {
        loggedUI = b ? 1 : 0;
        StandInLog::Get().Add("ViewWorld::SetUI", b ? "true" : "false");
    }
    if (!targetFrame) return;
    targetFrame->SetShown(b && !closeLockUI && selfShip &&
                          (selfShip->CheckHasCannonSkill() || selfShip->CheckHasSubSkill()));
}

void ViewWorld::SetLockUI(bool b) {
    closeLockUI = b;
    if (targetFrame) SetUI(targetFrame->IsShown());
}

void ViewWorld::SetGamelOver() {
    isGameOver = true;
    for (const auto& v : GetAllShips()) v->SetShipUI(false);
    for (const auto& f : viewFootholds) {
        f->SetActive(false);
        if (auto* o = f->GetFoothTrans()) o->SetActive(false);
    }
    if (payload) {
        payload->escortActive = false;
        payload->lineActive = false;
        if (auto* o = payload->GetEscortTrans()) o->SetActive(false);
        if (auto* o = payload->GetLineDraw()) o->SetActive(false);
    }
}

void ViewWorld::DealSkillEvent(const std::string& skill) {
    if (isPaused && isPaused()) return;
    if (selfShip) selfShip->SkillEvent(skill, [this](const std::string& t) { ShowWarnTips(t); });
}

void ViewWorld::DealStopSkillEvent(const std::string& skill) {
    if (selfShip) selfShip->StopSkillEvent(skill);
}

void ViewWorld::ShowWarnTips(const std::string& tips) {
    if (showHint) showHint(tips);
}
