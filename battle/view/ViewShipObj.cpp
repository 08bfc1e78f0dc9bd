/*
 * Draws one ship of the battle: it owns the hull model, its turrets, label and effects, and
 * follows a simulated ship held through shipRef. The constructor builds the model first, then the
 * guns found in it, then the deck and label that take the gun list. After that UpdateShipTrans
 * smooths the simulated pose into posVector and rotVector, and UpdateUI turns the turrets and
 * refreshes the label from them. Skill presses go to the guns or set a dive request, and the
 * GetFireCmd variants turn ready guns and an aim point into fire messages. A dead ship is stepped
 * through RunDead until it is hidden, and ResetShipTrans1 with SetActive brings it back.
 */
#include "battle/view/ViewShipObj.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/ShipProperty.h"
#include "battle/view/ImageEffects.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {
// Accepts a null root, so callers can pass shipTrans.get() without testing it when the ship has no
// model. The result is null both for that case and for a name that is not found.
engine::GameObject* Child(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    auto* t = root->transform().FindDeep(name);
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

// Looked up again once a new battle scene has replaced the stored holder.
engine::GameObject* ViewShipObj::ShipParent() {
    if (!shipParent) {
        shipParent = engine::GameObject::Find("ShipObjects");
        // Cleared together with the holder because it points to a component on the old one.
        shipUImag = nullptr;
        if (auto* p = shipParent.get()) {
            // The HUD's label manager, seen here by its type name.
            for (const auto& c : p->components())
                if (c && c->typeName() == "ShipUIMag") shipUImag = c.get();
            if (!shipUImag) Outlog::Warn("the ship parent [ShipUIMag] is not find");
        } else {
            Outlog::Warn("the ship parent [ShipObjects] is not find");
        }
    }
    return shipParent.get();
}

// The order matters: BuildGuns looks up the turrets by name inside the model, and the deck control
// and the label are then handed the finished gun list. A null ship is allowed and gives a view
// without model or guns. The model stays inactive until SetActive(true) shows it.
ViewShipObj::ViewShipObj(std::shared_ptr<PhysicsShipObj> pShip, all_msg::TEAM_TYPE selfTeamId)
    : shipRef(std::move(pShip)), phyShip(shipRef) {
    auto* ship = shipRef.get();
    isPlayer = ship && ship->IsPlayer();
    id = ship ? ship->GetId() : 0;
    skills_ = {HasSkill("cannon"), HasSkill("sub_gun"), HasSkill("torpedo"),
               HasSkill("plane_far"), HasSkill("plane_near"), HasSkill("dive")};
    state = ObjectState::READY;
    teamId = selfTeamId;
    RegisterBattleViewComponents(engine::ComponentRegistry::Instance());
    if (ship) {
        const std::string path = (isPlayer ? ResourceLoader::SHIP_PATH : ResourceLoader::SHIP_LODPATH) +
                                 std::to_string(ship->GetShipId());
        auto* obj = ResourceLoader::CreateAndInitObject(path, ShipParent() ? &ShipParent()->transform() : nullptr);
        if (obj) {
            obj->SetActive(false);
            shipTrans = obj;
            matControl = obj->GetComponent<ShipMatController>();
            burnSys = obj->GetComponent<ShipBurnEmitSys>();
            _pcontrol = obj->GetComponent<ParticlesController>();
        }
    }
    BuildGuns("");
    if (auto* deck = Child(shipTrans.get(), "Fighters")) {
        if (CheckHasFarPlaneSkill() || CheckHasNearPlaneSkill()) {
            // Only ships with a plane skill animate their deck. A hull that has a "Fighters" node
            // but no such skill just gets the arrows of its parked models hidden.
            fighterControl = std::make_unique<AirCraftFighterControl>();
            fighterControl->Init(cannon, deck);
        } else {
            AirCraftFighterControl::HideParkedArrows(deck);
        }
    }
    if (auto* flag = Child(shipTrans.get(), "flagShip")) {
        if (auto* af = flag->GetComponent<AnimateFlag>()) af->SetFlag(ship ? ship->GetCountry() : std::string());
        flag->SetActive(true);
        if (shipTrans->name.find("uShip_18") != std::string::npos)
            flag->transform().SetLocalPosition({0.0f, 3.65f, 0.0f});
    }
    if (CheckHasDiveSkill()) {
        if (auto* c = Child(shipTrans.get(), "SubmarineDive")) c->SetActive(false);
        if (auto* c = Child(shipTrans.get(), "SubmarineDiveUp")) c->SetActive(false);
    }
    // teamId holds the side of the own player, not of this ship; GetTeam() gives the ship's side.
    // Comparing the two decides the colours of the hull and the label.
    const bool friendTeam = GetTeam() == teamId;
    CreateLabel(friendTeam);
    shipUI.SetActive(false);
    shipUI.SetName(GetNickName(), friendTeam, isPlayer);
    if (auto* m = matControl.get()) m->SetMatColor(friendTeam ? ShipLabel::friendLife1 : ShipLabel::enemyLife1);
    const int maxHp = ship ? ship->GetMaxHp() : 0;
    shipUI.Reset(maxHp, maxHp);
    // Starts at full health so that UpdateUI does not touch the burn shading until the health
    // first differs from it.
    lastHp = maxHp;
    diveDepth = 0.0f;
    currentDiveAction = DiveAction::NONE;
    currentDiveStatus = DiveStatus::NONE;
}

ViewShipObj::~ViewShipObj() {
    // The own label lives under the HUD, not under the ship object.
    if (isPlayer)
        if (auto* l = shipUI.get()) engine::Destroy(&l->gameObject());
}

// Finds a place for the label and fills shipUI.label. Each early return leaves the label unset,
// which the rest of the class accepts: it tests shipUI.get() before using it.
void ViewShipObj::CreateLabel(bool friendTeam) {
    // The labels are the HUD's: a view without its HUD has none.
    if (!shipRef || !engine::ComponentRegistry::Instance().Has(isPlayer ? "PlayerUI" : "ShipUI")) return;
    if (isPlayer) {
        // Under the HUD's bottom centre; without a HUD the ship has no label.
        engine::GameObject* ui = engine::GameObject::Find("UI Root");
        engine::Transform* panel = ui ? ui->transform().FindDeep("UIPanel") : nullptr;
        engine::Transform* bottom = panel ? panel->FindDeep("BottomCenter") : nullptr;
        if (!bottom) return;
        auto* obj = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "PlayerUI", bottom);
        if (!obj) return;
        shipUI.label = obj->GetComponent<ShipLabel>();
        if (auto* l = shipUI.get()) l->InitGuns(cannon, shipTrans ? &shipTrans->transform() : nullptr);
        return;
    }
    // The others' labels go with the HUD's label holder (a label registry on the ships' parent).
    engine::GameObject* holder = ShipParent();
    // Needs both the hull, which becomes the label's parent, and a registry on the holder, which
    // is told about the label at the end.
    if (!shipTrans || !holder || holder->GetComponents<ShipLabelRegistry>().empty()) return;
    auto* obj = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "ShipUI", &shipTrans->transform());
    if (!obj) return;
    shipUI.label = obj->GetComponent<ShipLabel>();
    auto* l = shipUI.get();
    if (!l) return;
    // The lobby's tables by the ship's row in the ship table.
    const int sid = ShipDB::RowOf(shipRef->GetShipId());
    std::string logo;
    const auto& base = ShipOutsideDB::shipOutside.shipsBase;
    const auto& cats = ShipOutsideDB::shipOutside.shipsCategory;
    // The row and the category are both used as indexes, so each is checked against its table
    // first. If either falls outside, logo stays empty and the label is still set up.
    if (sid >= 0 && static_cast<size_t>(sid) < base.size()) {
        const int cat = base[static_cast<size_t>(sid)].category;
        if (cat >= 0 && static_cast<size_t>(cat) < cats.size()) logo = cats[static_cast<size_t>(cat)].img;
    }
    l->SetLogoType(logo, shipRef->GetShipName(), shipRef->GetShipQuality(), friendTeam);
    l->SetLevelIcon(sid, shipRef->GetShipLv());
    for (auto* reg : holder->GetComponents<ShipLabelRegistry>()) reg->AddShipUI(&shipTrans->transform(), l);
}

// Hands the label a shared pointer to this view. The constructor cannot do it, since no shared_ptr
// owns the object yet, so the creator calls this afterwards with the pointer to this same view.
void ViewShipObj::BindLabel(const std::shared_ptr<ViewShipObj>& self) {
    if (auto* l = shipUI.get()) l->SetShipObj(self);
}

// Replaces the whole gun list, so CannonObject pointers taken earlier must not be kept across a
// call. aimGroup_ is cleared too, which makes UpdateUI group the turrets again.
void ViewShipObj::BuildGuns(const std::string& leaveOut) {
    cannon.clear();
    aimGroup_.clear();
    auto guns = shipRef ? shipRef->GetCannons() : nullptr;
    if (!guns) return;
    for (const CannonProperty& p : *guns) {
        // An empty leaveOut keeps every gun. Otherwise the air guns and the named type are
        // dropped, while sub guns always stay: "torpedo" drops torpedoes and air guns, and
        // "sub_gun" drops the air guns alone.
        if (!leaveOut.empty() && p.type != "sub_gun" && (p.type == "air_gun" || p.type == leaveOut)) continue;
        engine::GameObject* tf = Child(shipTrans.get(), p.name);
        if (p.type == "sub_gun") {
            // One SubGunObject is shared by all sub gun mounts. It is made at the first such mount
            // and kept when the list is rebuilt.
            if (!subGun) subGun = std::make_shared<SubGunObject>(this);
            cannon.push_back(std::make_shared<CannonObject>(this, tf, p, false, isPlayer, subGun));
        } else {
            cannon.push_back(std::make_shared<CannonObject>(this, tf, p, true, isPlayer));
        }
    }
}

// Sorts the turrets into groups with the same rest angle, limit and aim source, so that UpdateUI
// smooths one rotation per group. With two alike turrets followed by a different one, the entries
// become kAimLeads|0, 0 and kAimLeads|1. At most eight groups exist; a turret with a ninth
// combination stays at kAimAlone and is computed by itself.
void ViewShipObj::GroupAims() {
    aimGroup_.assign(cannon.size(), kAimAlone);
    std::array<TempCannonData, 8> keys;
    std::uint8_t used = 0;
    for (size_t i = 0; i < cannon.size(); ++i) {
        const CannonObject& c = *cannon[i];
        const bool org = c.UseOrgAng();
        std::uint8_t k = 0;
        // The comparison is exact, so turrets share a group only when their table values are
        // identical.
        while (k < used && !(keys[k].defAng == c.GetDefAng() && keys[k].limitRot == c.GetLimitRot() &&
                             keys[k].useOrgAng == org))
            ++k;
        if (k < used) {
            aimGroup_[i] = k;
        } else if (used < keys.size()) {
            keys[used] = {c.GetDefAng(), c.GetLimitRot(), org, 0.0f, false, 0.0f};
            // The first turret of a group is marked as its leader. UpdateUI walks the list in the
            // same order, so the leader's result is ready before a follower reads it.
            aimGroup_[i] = static_cast<std::uint8_t>(kAimLeads | used++);
        }
    }
}

void ViewShipObj::SetGuideUI(const std::string& expName) {
    BuildGuns(expName);
    // The label still refers to the guns of the previous list, so it has to be set up again after
    // the rebuild.
    if (auto* l = shipUI.get()) l->InitGuns(cannon, shipTrans ? &shipTrans->transform() : nullptr);
}

// --- queries -----------------------------------------------------------------------------

all_msg::TEAM_TYPE ViewShipObj::GetTeam() const { return shipRef ? shipRef->GetTeamId() : all_msg::TEAM_NEUTRAL; }
// A view can exist without a simulated ship, so these getters answer with zero, empty or false in
// that case.
int ViewShipObj::GetShipId() const { return shipRef ? shipRef->GetShipId() : 0; }
std::string ViewShipObj::GetNickName() const { return shipRef ? shipRef->GetNickName() : std::string(); }
std::string ViewShipObj::GetLegion() const { return shipRef ? shipRef->GetLegion() : std::string(); }
std::string ViewShipObj::GetShipType() const { return shipRef ? shipRef->GetShipType() : std::string(); }
int ViewShipObj::GetPlaneId() const {
    return shipRef && shipRef->GetProperty() ? shipRef->GetProperty()->GetPlaneId() : 0;
}
bool ViewShipObj::IsFullHp() const { return shipRef && shipRef->IsFullHp(); }
float ViewShipObj::GetBulletSpeedX() const { return shipRef ? shipRef->GetBulletSpeedX() : 0.0f; }
float ViewShipObj::GetLength() const { return shipRef ? shipRef->GetPropertyLength() : 0.0f; }
float ViewShipObj::GetWidth() const { return shipRef ? shipRef->GetPropertyWidth() : 0.0f; }
float ViewShipObj::GetHeight() const { return shipRef ? shipRef->GetPropertyHeight() : 0.0f; }
// x is the beam and y the length. The effects below scale by this pair, so swapping them would
// turn the effects across the hull.
Vec2f ViewShipObj::GetSize() const { return {GetWidth(), GetLength()}; }
const Weapon* ViewShipObj::GetShipWeapon() const {
    return shipRef && shipRef->GetProperty() ? shipRef->GetProperty()->GetWeapon() : nullptr;
}
bool ViewShipObj::HasSkill(std::string_view skill) const {
    const Weapon* w = GetShipWeapon();
    return w && w->HasSkill(skill);
}
bool ViewShipObj::HasPassive(std::string_view p) const {
    const Weapon* w = GetShipWeapon();
    return w && w->passive && std::find(w->passive->begin(), w->passive->end(), p) != w->passive->end();
}
int ViewShipObj::GetCrewGunReload() const { return shipRef ? shipRef->GetCrewGunReload() : 0; }
int ViewShipObj::GetCrewTorpedoReload() const { return shipRef ? shipRef->GetCrewTorpedoReload() : 0; }
int ViewShipObj::GetCrewPlaneReload() const { return shipRef ? shipRef->GetCrewPlaneReload() : 0; }
int ViewShipObj::GetCrewSubgunReload() const { return shipRef ? shipRef->GetCrewSubgunReload() : 0; }
float ViewShipObj::GetCaptainCrewAddition() const { return shipRef ? shipRef->GetCaptainCrewAddition() : 0.0f; }

// Null when no gun has the id. Callers rely on that to skip reload entries and shots that belong
// to a gun no longer in the list.
CannonObject* ViewShipObj::GetCannonById(int gid) const {
    for (const auto& c : cannon)
        if (c->GetId() == gid) return c.get();
    return nullptr;
}

engine::GameObject* ViewShipObj::GetCannonTransById(int gid) const {
    auto* c = GetCannonById(gid);
    return c ? c->GetTrans() : nullptr;
}

// The unit vector of the heading in the 2D plane, whose y is the 3D z. Heading 0 gives (0, 1) and
// a quarter turn, in radians, gives (1, 0).
Vec2f ViewShipObj::Forward2() const {
    const float h = GetShipForward();
    return {std::sin(h), std::cos(h)};
}

Vec2f ViewShipObj::GetTailPos() const { return GetPos() - Forward2() * (GetLength() * 0.5f); }

// The share of oxygen left. A maximum of zero gives 0 instead of a division by zero; 450 of 900
// gives 0.5.
float ViewShipObj::GetOxygenProgress() const {
    if (!shipRef) return 0.0f;
    const int m = shipRef->GetMaxOxygenByFrame();
    return m > 0 ? static_cast<float>(shipRef->GetOxygenValue()) / static_cast<float>(m) : 0.0f;
}

// One main gun still on cooldown makes this false. A ship without main guns counts as ready.
bool ViewShipObj::cdReadyFire() const {
    for (const auto& c : cannon)
        if (c->GetGunType() == "cannon" && c->CD()) return false;
    return true;
}

std::string ViewShipObj::GetTorpedoFarwardWarnTip() const {
    bool has0 = false, has180 = false, has90 = false;
    if (auto guns = shipRef ? shipRef->GetCannons() : nullptr)
        for (const auto& gun : *guns) {
            if (gun.type != "torpedo" || !gun.range || gun.range->empty()) continue;
            const float a = gun.range->front();
            has0 = has0 || a == 0.0f;
            has90 = has90 || a == 90.0f;
            has180 = has180 || a == 180.0f;
        }
    if (has90) return "Torpedo is launched from the side";
    if (has0 && has180) return "Torpedo has to be launched from the front or behind";
    if (has0) return "Torpedo has to be launched from the front";
    return "Torpedo is launched from the side";
}

void ViewShipObj::RemovePath(engine::Vector3 v) {
    testAiPath.erase(std::remove_if(testAiPath.begin(), testAiPath.end(), [&](const auto& p) { return p.x == v.x; }),
                     testAiPath.end());
}

// --- poses ----------------------------------------------------------------------------------

void ViewShipObj::ApplyPose() {
    // posVector and rotVector, the latter in degrees, are the view's own record of the pose, and
    // this copies them to the model. Code that changes them has to call this for the change to
    // show.
    if (auto* t = shipTrans.get()) {
        t->transform().SetPositionAndEulerAngles(posVector, rotVector);
    }
}

// One frame of movement: the pose queue is smoothed from the current pose, the dive state
// advances, and rocking and depth are added on top. A hull that is sinking or dead leaves early,
// because Down() moves it then and a simulated pose would pull it back up.
void ViewShipObj::UpdateShipTrans(PoseQueue* prs, Vec3f rockRot, float angularVel, bool isMoving, float dt) {
    (void)angularVel;
    const bool down = state == ObjectState::SHIPDOWN || state == ObjectState::DEAD;
    // Set before the early return, so that the wake of a ship that starts to sink is switched off.
    if (auto* wake = _pcontrol.get()) wake->SetEmit(isMoving && !down, isPlayer);
    if (down) return;
    // The smoothing works on the 2D pose with the heading in radians, while rotVector holds
    // degrees; the result is converted back below.
    Vec3f cur{posVector.x, posVector.z, rotVector.y * MathSP::DEG2RAD};
    // The nickname (for the smoothing's diagnostics) read in place, not copied each frame.
    static const std::string kNoName;
    const ShipProperty* prop = shipRef ? shipRef->GetProperty() : nullptr;
    const Vec3f p = MathSP::SmoothPosRotFrame(prs, cur, smoothCount, smoothTime, smoothPRdis,
                                              prop ? prop->GetNickName() : kNoName, dt);
    // Dive refresh.
    if (CheckHasDiveSkill() && shipRef) {
        const DiveStatus sim = shipRef->GetDiveStatus();
        // The view keeps its own dive status and leaves an "in progress" value only when the
        // simulation reports the settled one. CAN_DOWN therefore means surfaced and CAN_UP means
        // submerged.
        if (currentDiveStatus == DiveStatus::UP_PROGRESS) {
            // The surfacing effect belongs to the start of the ascent, while the depth is above 19
            // and at most 20. Switching the object off before on makes one that is already active
            // start over.
            if (diveDepth > 19.0f && diveDepth <= 20.0f)
                if (auto* c = Child(shipTrans.get(), "SubmarineDiveUp")) {
                    c->SetActive(false);
                    c->SetActive(true);
                }
            if (sim == DiveStatus::CAN_DOWN) currentDiveStatus = DiveStatus::CAN_DOWN;
        }
        if (currentDiveStatus == DiveStatus::DOWN_PROGRESS) {
            if (diveDepth <= 0.0f)
                if (auto* c = Child(shipTrans.get(), "SubmarineDive")) {
                    c->SetActive(false);
                    c->SetActive(true);
                }
            // Sub guns may still be firing from before the dive, and SkillEvent only refuses new
            // presses, so they are stopped here while the ship goes down.
            StopSkillEvent("sub_gun");
            if (sim == DiveStatus::CAN_UP) currentDiveStatus = DiveStatus::CAN_UP;
        }
        diveDepth = MathSP::SmoothDisFrame(shipRef->GetDiveQueue(), diveDepth, diveSmoothCount, diveSmoothTime,
                                           diveSmoothDis, dt);
    } else {
        diveDepth = 0.0f;
    }
    // A pose that is not finite is dropped and the model keeps the last good one. Written into
    // posVector, it would also be the starting point of the next smoothing step and never go away.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    // rockRot is not purely a rotation: x is the pitch, y the roll and z the height of the hull on
    // the waves. The depth is scaled down before it is subtracted, so a depth of 18 lowers the
    // hull by 2.5 units.
    posVector = {p.x, rockRot.z - diveDepth / 7.2f, p.y};
    rotVector = {rockRot.x, p.z * MathSP::RAD2DEG, rockRot.y};
    ApplyPose();
    // Comes after ApplyPose so that the deck is stepped with the hull already in this frame's
    // place.
    if (fighterControl) fighterControl->UpdateFighter(dt);
}

float ViewShipObj::FindSightRadius() const {
    // The hull's length and beam together: more than half its diagonal, with
    // room for the masts, turrets and what stands out of the hull. The ship's
    // table entry is fixed for the battle.
    sightRadius_ = shipRef ? std::max(1.0f, shipRef->GetPropertyLength() + shipRef->GetPropertyHeight()) : 1.0f;
    return sightRadius_;
}

void ViewShipObj::UpdateUI(int hp, float ang, float orgAng, bool needShow, engine::Camera* cam, float dt, bool seen) {
    // Turret pass: one smoothing per (rest angle, limit, aims by view angle).
    if (aimGroup_.size() != cannon.size()) GroupAims();
    const float shipRot = rotVector.y;
    // The lists and the ship's side taken once: turning a turret changes none of them.
    const CannonPtr* guns = cannon.data();
    const std::uint8_t* groups = aimGroup_.data();
    const size_t count = cannon.size();
    const bool self = isPlayer;
    for (size_t i = 0; i < count; ++i) {
        CannonObject* c = guns[i].get();
        const float aim = c->UseOrgAng() ? orgAng : ang;
        const std::uint8_t g = groups[i];
        float res, vel;
        bool outLimit;
        // Leaders and turrets on their own compute their rotation, and a leader also stores it
        // under its group number. Followers read that slot, so a group advances its smoothing by
        // dt once per frame however many turrets it has.
        if (g == kAimAlone || (g & kAimLeads)) {
            res = c->GetTargetRotation(shipRot, aim, vel, outLimit, dt);
            if (g != kAimAlone) {
                TempCannonData& d = aimShared_[g & ~kAimLeads];
                d.resRot = res;
                d.rotVel = vel;
                d.outLimit = outLimit;
            }
        } else {
            const TempCannonData& d = aimShared_[g];
            res = d.resRot;
            vel = d.rotVel;
            outLimit = d.outLimit;
        }
        c->UpdateCannonTrans(shipRot, aim, res, vel, outLimit, self, seen);
    }
    const int maxHp = shipRef ? shipRef->GetMaxHp() : 0;
    const int level = shipRef ? BattleLevel(*shipRef) : 1;
    // Kept in shipUI as well as passed to the label, so the values are current even when there is
    // no label.
    shipUI.hp = hp;
    shipUI.maxHp = maxHp;
    shipUI.captainLevel = level;
    if (auto* l = shipUI.get()) {
        if (isPlayer) {
            engine::Vector3 right{1, 0, 0};
            if (auto* t = shipTrans.get()) right = t->transform().right();
            // The own label is anchored three units to the right of the hull, along the ship's own
            // side axis, and shifted by uiVec. Without a model the world's x axis stands in.
            const engine::Vector3 anchor = posVector + right * 3.0f - uiVec;
            l->RefreshOwn(hp, maxHp, level, shipRef ? shipRef->GetCaptainExpPercent() : 0.0f, anchor, cam, cannon,
                          needShow, CheckHasTorpedoSkill());
        } else {
            l->Refresh(hp, maxHp, level, posVector, cam, needShow);
        }
    }
    // A maximum of zero counts as full health and avoids the division. With 300 of 1200 the ratio
    // is 0.25, so the own hull gets a burn shading of (1 - 0.25) * 0.5 = 0.375; the shading never
    // exceeds 0.5.
    const float ratio = maxHp > 0 ? std::clamp(static_cast<float>(hp) / static_cast<float>(maxHp), 0.0f, 1.0f) : 1.0f;
    if (isPlayer && hp != lastHp) {
        lastHp = hp;
        if (auto* m = matControl.get()) m->SetShipBurn((1.0f - ratio) * 0.5f);
    }
    // UpdateShipBurn only raises this flag. It is used up here, where the health ratio is known,
    // so several hits between two updates lead to a single BurnSet.
    if (isBurnFire) {
        if (auto* b = burnSys.get()) b->BurnSet(ratio);
        isBurnFire = false;
    }
}

// The position is not used. A hull going down or already gone ignores the hit, since RunDead has
// stopped its burning.
void ViewShipObj::UpdateShipBurn(Vec2f) {
    if (state != ObjectState::SHIPDOWN && state != ObjectState::DEAD) isBurnFire = true;
}

void ViewShipObj::UpdateCd(int frame) {
    for (const auto& c : cannon) c->UpdateCdFrame(frame);
    // The shared sub gun object is updated once here and not once per mount.
    if (subGun) subGun->Update();
}

// --- dive ----------------------------------------------------------------------------------

void ViewShipObj::SetDiveEffect(float speed) {
    // A speed of zero means no dive movement, so nothing is changed. Otherwise depth and status
    // are taken straight from the simulation, without smoothing, and only the own player hears the
    // sound.
    if (speed == 0.0f || !shipRef) return;
    diveDepth = shipRef->GetDiveDepth();
    currentDiveStatus = shipRef->GetDiveStatus();
    if (!isPlayer) return;
    if (currentDiveStatus == DiveStatus::DOWN_PROGRESS) ViewAudio::PlaySE("SubmarineDive", GetShipTrans(), 0, false, 1, "");
    if (currentDiveStatus == DiveStatus::UP_PROGRESS)
        ViewAudio::PlaySE("SubmarineDiveUp", GetShipTrans(), 0, false, 1, "");
}

// Chooses between the two looks of a submarine. When visible, the dive rendering is on in every
// status but CAN_DOWN, and the label shows. When hidden, it is on only while moving between depths
// or without a status, and the label disappears once the ship is fully down, returning when it
// starts to rise. With labels false the label is left alone.
void ViewShipObj::ShowDiveEffect(bool isVisiable, bool labels) {
    bool open;
    if (isVisiable) {
        open = currentDiveStatus != DiveStatus::CAN_DOWN;
        if (labels) shipUI.SetActive(true);
    } else {
        open = currentDiveStatus == DiveStatus::UP_PROGRESS || currentDiveStatus == DiveStatus::DOWN_PROGRESS ||
               currentDiveStatus == DiveStatus::NONE;
        if (labels && currentDiveStatus == DiveStatus::CAN_UP) shipUI.SetActive(false);
        if (labels && currentDiveStatus == DiveStatus::UP_PROGRESS) shipUI.SetActive(true);
    }
    // The material is switched only on a change, because this can be asked again with the same
    // answer.
    if (open != diveEffectHasOpen) {
        diveEffectHasOpen = open;
        if (auto* m = matControl.get()) m->SwitchSubRender(open);
    }
}

// --- skills -----------------------------------------------------------------------------------

bool ViewShipObj::CheckSkillGunIsReady(const std::string& type) const {
    for (const auto& c : cannon)
        if (c->GetGunType() == type && c->IsAllowFire() && c->GetfireRefuse() == FireRef::NONE) return true;
    return false;
}

// One ready mount is enough. Both plane skills look at the same "plane" guns, and a submarine's
// sub guns count only while it is surfaced. Other names, "dive" among them, give false.
bool ViewShipObj::CheckSkillCanUse(const std::string& skill) const {
    if (skill == "cannon") return CheckSkillGunIsReady("cannon");
    if (skill == "sub_gun") {
        if (CheckHasDiveSkill() && currentDiveStatus != DiveStatus::CAN_DOWN) return false;
        return CheckSkillGunIsReady("sub_gun");
    }
    if (skill == "torpedo") return CheckSkillGunIsReady("torpedo");
    if (skill == "plane_far" || skill == "plane_near") return CheckSkillGunIsReady("plane");
    return false;
}

// Carries out a skill press. All main guns and all sub guns fire together, while torpedoes and
// planes use one mount per press. A dive press only records the wanted action in
// currentDiveAction; the status itself changes later. showWarn may be empty and is tested before
// each call.
void ViewShipObj::SkillEvent(const std::string& skill, const std::function<void(const std::string&)>& showWarn) {
    if (skill == "cannon") {
        for (const auto& c : cannon)
            if (c->GetGunType() == "cannon") c->Fire("cannon");
    } else if (skill == "sub_gun") {
        if (CheckHasDiveSkill() && currentDiveStatus != DiveStatus::CAN_DOWN) {
            if (showWarn) showWarn("Diving cannot use turrets");
            return;
        }
        for (const auto& c : cannon)
            if (c->GetGunType() == "sub_gun") c->Fire("sub_gun");
    } else if (skill == "torpedo") {
        // Stops at the first mount whose Fire succeeds, so a mount that refuses passes the press
        // on to the next one.
        for (const auto& c : cannon)
            if (c->GetGunType() == "torpedo" && c->Fire("torpedo")) break;
    } else if (skill == "plane_far" || skill == "plane_near") {
        for (const auto& c : cannon)
            if (c->GetGunType() == "plane" && c->Fire(skill)) break;
    } else if (skill == "dive") {
        // A press during a dive or an ascent matches neither branch and is ignored, so a movement
        // cannot be reversed halfway.
        if (currentDiveStatus == DiveStatus::CAN_DOWN) {
            // Exactly 30 is still refused; 31 is the first value that allows a dive.
            if (shipRef && shipRef->GetOxygenValue() <= 30) {
                if (showWarn) showWarn("Not enough oxygen to dive");
            } else {
                currentDiveAction = DiveAction::DOWN;
            }
        } else if (currentDiveStatus == DiveStatus::CAN_UP) {
            currentDiveAction = DiveAction::UP;
        }
    }
}

void ViewShipObj::StopSkillEvent(const std::string& skill) {
    if (skill != "sub_gun") return;
    for (const auto& c : cannon)
        if (c->GetGunType() == "sub_gun") c->FireStop();
}

// --- fire commands ------------------------------------------------------------------------------

std::vector<DelayFireVar> ViewShipObj::GetFireCmd(Vec2f hitPos, Vec2f shipPos, FireRef& refuse, float maxSpreadDis,
                                                  float maxAttackRange) {
    // Picks the guns that are ready and gives each main gun one target point per barrel, but makes
    // no messages yet. The overload taking a DelayFireVar turns an entry into a message when its
    // shot is due. Sub guns are left to GetSubFireCmd.
    std::vector<DelayFireVar> out;
    FireRef r = FireRef::NONE;
    if (cannon.empty()) {
        refuse = FireRef::NONE;
        return out;
    }
    // Holds positions in out and not pointers, because out may move its elements while it grows.
    std::vector<size_t> mains;
    for (const auto& c : cannon) {
        if (c->IsSubGun()) continue;
        const FireRef s = c->GetFiresState();
        if (c->ReadyFire()) {
            DelayFireVar d;
            d.cannon = c.get();
            if (c->GetGunType() == "cannon") mains.push_back(out.size());
            out.push_back(std::move(d));
        } else if (s != FireRef::NONE && r != FireRef::ANGLE) {
            // The last reason found is kept, except that ANGLE stays once it has been seen.
            r = s;
        }
    }
    // A reason is reported only when no gun can fire; one ready gun hides the refusals of the
    // others.
    refuse = out.empty() ? r : FireRef::NONE;
    const int b = static_cast<int>(mains.size());
    if (b >= 1) {
        const Vec2f d = hitPos - shipPos;
        const float range = maxAttackRange > 0.0f ? maxAttackRange : 1.0f;
        // The spread grows with the distance and stops at maxSpreadDis. With a maximum of 20, a
        // target at 300 of a range of 600 gives S0 = 10. A range of zero or less is replaced by 1
        // to keep the division valid.
        const float S0 = maxSpreadDis * std::clamp(view::Len(d) / range, 0.0f, 1.0f);
        const Vec2f u = view::Norm(d);
        Vec2f w{u.y, -u.x};
        // Of the two directions across the line of fire, the one leaning towards the bow is taken.
        // Guns early in the list therefore land on the bow side, whichever side the ship fires to.
        if (view::Dot(w, view::Norm(Forward2())) < 0.0f) w = w * -1.0f;
        // The width from S0 to -S0 is cut into one strip per gun and then one part per barrel, so
        // that shells scatter without bunching. With S0 = 10 and two twin guns, L is 10: the first
        // gun's barrels draw from 5 to 10 and 0 to 5, the second's from -5 to 0 and -10 to -5.
        const float L = 2.0f * S0 / static_cast<float>(b);
        float S = S0;
        for (size_t idx : mains) {
            DelayFireVar& dfv = out[idx];
            const int h = std::max(1, dfv.cannon->GetGunCount());
            for (int j = 0; j < h; ++j) {
                const float lo = S - static_cast<float>(j + 1) * L / static_cast<float>(h);
                const float hi = S - static_cast<float>(j) * L / static_cast<float>(h);
                const float p = engine::Random::Range(lo, hi);
                // The scatter along the line of fire is wider than the one across it: with S0 = 10
                // it runs from -20 to 20.
                const float q = engine::Random::Range(-2.0f * S0, 2.0f * S0);
                dfv.hitPos.push_back(hitPos + w * p + u * q);
            }
            S -= L;
        }
    }
    return out;
}

// Makes the message for one gun picked earlier, or nothing when the gun has left the list, gives
// no command, or is a shell gun without target points. Torpedoes and planes get the view angle and
// distance 0 for each barrel; shells get an angle and a distance of their own.
std::optional<all_msg::PB_WS_FireCmd> ViewShipObj::GetFireCmd(const DelayFireVar& dfv, Vec2f shipPos, float orgAng) {
    (void)shipPos;
    CannonObject* gun = dfv.cannon;
    if (!gun || !GetCannonById(gun->GetId())) return std::nullopt;
    auto cmd = gun->GetFireCmd(false);
    if (!cmd) return std::nullopt;
    const int type = gun->GetProperty().GetGunType();
    // An angle that is not finite is sent as 0, so that no NaN reaches the message.
    const float ang = std::isfinite(orgAng) ? orgAng : 0.0f;
    if (type == all_msg::GUN_TORPEDO || type == all_msg::GUN_PLANE) {
        cmd->set_ang(ang);
        for (int i = 0; i < gun->GetGunCount(); ++i) {
            auto* b = cmd->add_bullets();
            b->set_ang(ang);
            b->set_distance(0.0f);
        }
        return cmd;
    }
    if (dfv.hitPos.empty()) return std::nullopt;
    // Read at the time of the shot. The target points were fixed when the salvo was prepared, so a
    // ship that has moved since still aims at the same places.
    const Vec2f from = gun->GetShipVec2();
    for (int i = 0; i < gun->GetGunCount(); ++i) {
        // Barrels beyond the stored points reuse the last one: three barrels with two points take
        // points 0, 1 and 1.
        const Vec2f aim = dfv.hitPos[std::min<size_t>(static_cast<size_t>(i), dfv.hitPos.size() - 1)];
        const Vec2f v = aim - from;
        auto* b = cmd->add_bullets();
        b->set_ang(ShellAng(v));
        const float dist = view::Len(v);
        b->set_distance(std::isfinite(dist) ? dist : 0.0f);
    }
    return cmd;
}

// The immediate form: selects the ready guns and returns finished messages in one call. Torpedo
// and plane commands come first in the result and shell guns follow, whatever their order in the
// gun list. The refusal is chosen as in the delayed form.
std::vector<all_msg::PB_WS_FireCmd> ViewShipObj::GetFireCmd(FireRef& fref, Vec2f hitPos, Vec2f shipPos, float orgAng,
                                                            float maxSpreadDis, float maxAttackRange) {
    std::vector<all_msg::PB_WS_FireCmd> out;
    FireRef r = FireRef::NONE;
    std::vector<TempFireCmd> held;
    for (const auto& c : cannon) {
        if (c->IsSubGun()) continue;
        const FireRef s = c->GetFiresState();
        if (c->ReadyFire()) {
            auto cmd = c->GetFireCmd(false);
            if (!cmd) continue;
            const int type = c->GetProperty().GetGunType();
            if (type == all_msg::GUN_TORPEDO || type == all_msg::GUN_PLANE) {
                cmd->set_ang(orgAng);
                for (int i = 0; i < c->GetGunCount(); ++i) {
                    auto* b = cmd->add_bullets();
                    b->set_ang(orgAng);
                    b->set_distance(0.0f);
                }
                out.push_back(std::move(*cmd));
            } else {
                // Shell guns wait here because the width of a strip depends on how many of them
                // fire, which is known only after the loop.
                held.push_back({std::move(*cmd), c.get()});
            }
        } else if (s != FireRef::NONE && r != FireRef::ANGLE) {
            r = s;
        }
    }
    if (!held.empty()) {
        const Vec2f d = hitPos - shipPos;
        const float range = maxAttackRange > 0.0f ? maxAttackRange : 1.0f;
        const float S0 = maxSpreadDis * std::clamp(view::Len(d) / range, 0.0f, 1.0f);
        const Vec2f u = view::Norm(d);
        Vec2f w{u.y, -u.x};
        if (view::Dot(w, view::Norm(Forward2())) < 0.0f) w = w * -1.0f;
        const float L = 2.0f * S0 / static_cast<float>(held.size());
        float S = S0;
        for (auto& h : held) {
            const int n = std::max(1, h.cannon->GetGunCount());
            const Vec2f from = h.cannon->GetShipVec2();
            for (int j = 0; j < h.cannon->GetGunCount(); ++j) {
                const float p = engine::Random::Range(S - static_cast<float>(j + 1) * L / static_cast<float>(n),
                                                      S - static_cast<float>(j) * L / static_cast<float>(n));
                const float q = engine::Random::Range(0.0f, 4.0f * S0);
                const Vec2f v = hitPos + w * p + u * q - from;
                auto* b = h.cmd.add_bullets();
                b->set_ang(ShellAng(v));
                b->set_distance(view::Len(v));
            }
            S -= L;
            out.push_back(std::move(h.cmd));
        }
    }
    fref = out.empty() ? r : FireRef::NONE;
    return out;
}

// The returned reference points to a member list that the next call overwrites, so a caller that
// wants to keep the commands has to copy them. refuse and OOR are reset before anything else, so
// they are valid on an early return too.
const std::vector<all_msg::PB_WS_FireCmd>& ViewShipObj::GetSubFireCmd(Vec2f hitPos, FireRef& refuse, bool& OOR) {
    // Both lists are the view's own, reused by every call.
    std::vector<all_msg::PB_WS_FireCmd>& out = fireCmds;
    out.clear();
    refuse = FireRef::NONE;
    OOR = false;
    std::vector<CannonObject*>& subs = subGuns;
    subs.clear();
    for (const auto& c : cannon)
        if (c->IsSubGun() && c->IsAllowFire()) subs.push_back(c.get());
    if (subs.empty()) return out;
    const std::vector<int> order = MathSP::GetRamdomArray(0, static_cast<int>(subs.size()), 3);
    FireRef r = FireRef::NONE;
    const float range = shipRef ? shipRef->GetSubGunRange() : GameConfig::SubGunRange;
    for (size_t k = 0; k < order.size(); ++k) {
        CannonObject* g = subs[static_cast<size_t>(order[k])];
        // The flag is true for all picked guns but the last: with three picks the calls pass true,
        // true and false.
        auto cmd = g->GetFireCmd(k + 1 < order.size());
        if (cmd) {
            const Vec2f v = hitPos - g->GetShipVec2();
            float dist = view::Len(v);
            if (!std::isfinite(dist)) dist = 0.0f;
            // A target out of range does not stop the shot. The angle is kept and the distance
            // cut: with a range of 500 and a target at 620 the shell is sent 500 far and OOR
            // becomes true.
            if (dist > range) {
                dist = range;
                OOR = true;
            }
            auto* b = cmd->add_bullets();
            b->set_ang(ShellAng(v));
            b->set_distance(dist);
            out.push_back(std::move(*cmd));
        } else if (r == FireRef::NONE) {
            r = g->GetFiresState();
        }
    }
    // One picked gun that gives a reason clears the ready state of the whole gun list. refuse can
    // therefore be set here although some commands are returned, unlike in the GetFireCmd
    // variants.
    if (r != FireRef::NONE)
        for (const auto& c : cannon) c->ResetReadyFire();
    refuse = r;
    return out;
}

CannonObject* ViewShipObj::GetRandomAirGunForFire() {
    const double now = view::EngineTime();
    if (now - lastAirTime < GameConfig::AirGunInterval) return nullptr;
    std::vector<CannonObject*> guns;
    for (const auto& c : cannon)
        if (c->GetGunType() == "air_gun") guns.push_back(c.get());
    if (guns.empty()) return nullptr;
    // The interval starts only when a gun is actually handed out, so a ship without air guns never
    // uses it up.
    lastAirTime = now;
    if (guns.size() == 1) return guns[0];
    return guns[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(guns.size())))];
}

// Hands out the depth bomb guns in turn, at most one per interval. With three guns the indexes run
// 0, 1, 2, 0.
CannonObject* ViewShipObj::GetRandomAntisubmarineGunForFire() {
    const double now = view::EngineTime();
    if (now - lastAntisubmarineTime < GameConfig::AntisubmarineGunInterval) return nullptr;
    std::vector<CannonObject*> guns;
    for (const auto& c : cannon)
        if (c->GetGunType() == "depth_bomb") guns.push_back(c.get());
    if (guns.empty()) return nullptr;
    lastAntisubmarineTime = now;
    const int n = static_cast<int>(guns.size());
    // The gun list may have been rebuilt with fewer guns since the last call, in which case the
    // turn starts again at 0.
    const int index = AntisubmarineIndex < n ? AntisubmarineIndex : 0;
    AntisubmarineIndex = index + 1 >= n ? 0 : index + 1;
    return guns[static_cast<size_t>(index)];
}

// --- life cycle -------------------------------------------------------------------------------

void ViewShipObj::SetActive(bool b, const ReloadField* cdFrame, int remoteFrame) {
    // Hiding clears all cooldowns. Showing with a reload list takes over the cooldowns it names
    // and skips ids this ship does not have; showing without one leaves the guns as they are.
    if (!b) {
        for (const auto& c : cannon) c->ResetCd();
    } else if (cdFrame) {
        for (const auto& r : *cdFrame) {
            auto* c = GetCannonById(static_cast<int>(r.gun_id()));
            if (!c) continue;
            // Sub guns start fresh instead of taking the listed value. For the others the unsigned
            // value is capped at 1048576 before the cast, so it cannot turn into a negative int.
            if (c->IsSubGun()) c->ResetCd();
            else c->SetCD(static_cast<int>(std::min<uint32_t>(r.reload(), 1u << 20)), remoteFrame);
        }
    }
    shown = b;
    if (auto* t = shipTrans.get()) t->SetActive(b);
    if (b) {
        shipUI.SetActive(true);
        state = ObjectState::ALIVE;
        if (fighterControl) fighterControl->RunAlive();
    } else {
        // Clears the sinking state and puts the model back to the origin, which also removes the
        // tilt Down() gave it. state is left alone, so DEAD set just before the call remains.
        offsetY = 0.0f;
        downTime = 0.0f;
        posVector = {};
        rotVector = {};
        ApplyPose();
    }
    if (auto* we = Child(shipTrans.get(), "WaterEffect"))
        if (auto* fx = we->GetComponent<WaterEffect>()) fx->SetEffectActive(b);
    if (CheckHasDiveSkill() && shipRef) {
        // Depth is set directly, without smoothing, so a submarine that appears while submerged
        // does not sink into place. A status of NONE does not replace the one the view already
        // has.
        diveDepth = shipRef->GetDiveDepth();
        if (shipRef->GetDiveStatus() != DiveStatus::NONE) currentDiveStatus = shipRef->GetDiveStatus();
    }
}

// Places the ship anew for its next life and removes what the last one left behind. ang is in
// radians; rot is not used. It does not make the model visible or set the state, which is the work
// of SetActive.
void ViewShipObj::ResetShipTrans1(Vec2f pos, Vec3f rot, float ang) {
    (void)rot;
    rebornTime += 1;
    EndDeathFx();
    if (auto* b = burnSys.get()) b->StopBurn();
    isBurnFire = false;
    posVector = {pos.x, 0.0f, pos.y};
    rotVector = {0.0f, ang * MathSP::RAD2DEG, 0.0f};
    ApplyPose();
    // A burn shown before the death does not come back with the ship.
    if (auto* b = burnFx.get()) b->SetActive(false);
    burnFxOn = false;
    if (subGun) subGun->ResetSubGun();
    // The smoothing state is cleared, or the ship would carry the remaining movement from its old
    // place into the new one.
    smoothCount = 0.0f;
    smoothPRdis = {};
    const int maxHp = shipRef ? shipRef->GetMaxHp() : 0;
    shipUI.Reset(maxHp, maxHp);
    if (fighterControl) fighterControl->Reset();
    const auto profile = PlayerSession::Profile();
    const int level = profile ? profile->level : 0;
    // isDeadShip is set by RunDead, so the birth effect is kept for a ship that has died before
    // and is not shown at its first placement. It also needs a loaded profile with a level above
    // 0.
    if (isDeadShip && level > 0) {
        if (auto* fx = bornFx.get()) {  // played again: off and on
            fx->SetActive(false);
            fx->SetActive(true);
        } else {
            const Vec2f size = GetSize();
            bornFx = ViewEffects::CreateLocal("ShipBornFx", HullTransform(), {0, 2, 0}, {-90, 0, 0},
                                              {size.x * 0.1f, size.y * 0.1f, 1.0f});
        }
        isDeadShip = false;
    }
}

// Has to be called every frame while the ship is dead, because each call does one step. ALIVE
// resets the guns, APPEAR smokes for shipDeadDelay, SHIPDOWN sinks the hull and DEAD does nothing.
// phy may be null.
void ViewShipObj::RunDead(PhysicsShipObj* phy) {
    isDeadShip = true;
    if (fighterControl) fighterControl->RunDead();
    const float dt = view::FrameDt();
    switch (state) {
        case ObjectState::ALIVE:
            for (const auto& c : cannon) c->Reset();
            state = ObjectState::APPEAR;
            temptime = 0.0f;
            RemoveRepairFx();
            break;
        case ObjectState::APPEAR: {
            shipUI.UpdateBlood(0, shipRef ? shipRef->GetMaxHp() : 0, true);
            // APPEAR runs for many frames, and this flag keeps the smoke from being created in
            // each of them.
            if (!deathSmoke) {
                deathSmoke = true;
                engine::GameObject* smoke = ViewEffects::Create("FX_death ship", posVector, {0, rotVector.y, 0},
                                                                HullTransform());
                tempDeathShip = smoke ? smoke->GetComponent<ParticlesController>() : nullptr;
                if (auto* pc = tempDeathShip.get()) pc->SetEmit(true, isPlayer);
            }
            temptime += dt;
            if (temptime >= GameConfig::shipDeadDelay) {
                ViewAudio::PlaySE("sank", GetShipTrans(), 0.0f, false, 1.0f, std::string(GameConfig::SEPLAYERTAG) + std::to_string(id));
                const float a = engine::Random::Range(0.0f, MathSP::PI_2 - 1e-6f);
                downVec = {std::cos(a), 0.0f, std::sin(a)};
                downVecSpeed = engine::Random::Range(5.0f, 10.0f);
                const Vec2f f = Forward2();
                // The clamp keeps rounding from pushing the value past 1, where acos would return
                // NaN.
                float bAng = std::acos(std::clamp(downVec.x * f.x + downVec.z * f.y, -1.0f, 1.0f)) * MathSP::RAD2DEG;
                // An axis and its opposite tilt the hull about the same line, so the angle is
                // folded into 0 to 90: 120 becomes 60.
                if (bAng > 90.0f) bAng = 180.0f - bAng;
                // The nearer the axis lies to across the ship, the faster it sinks: 0 degrees
                // gives 0.5, 60 gives about 0.83 and 90 gives 1.0.
                offsetVel = 0.5f + 0.5f * bAng / 90.0f;
                offsetY = 0.0f;
                if (auto* pc = tempDeathShip.get()) pc->SetEmit(false, isPlayer);
                // The hull goes under: no more poses, and nothing collides with it until it respawns.
                if (phy) {
                    phy->allowCreatePos = false;
                    phy->DisableBox2d();
                }
                downTime = 0.0f;
                waterDown = true;
                waterDownFx = ViewEffects::Create("FX_Wate ship down", posVector + engine::Vector3{0, 0.1f, 0},
                                                  {0, rotVector.y, 0});
                if (auto* w = waterDownFx.get()) {
                    const Vec2f size = GetSize();
                    w->transform().SetLocalScale({size.x / 10.0f, 1.0f, size.y / 10.0f});
                }
                state = ObjectState::SHIPDOWN;
                shipUI.SetActive(false);
                if (auto* b = burnSys.get()) b->StopBurn();
            }
            break;
        }
        case ObjectState::SHIPDOWN: Down(dt); break;
        default: break;
    }
}

// offsetVel acts as an acceleration and offsetY as the downward speed it builds up, so the hull
// sinks slowly at first. With offsetVel at 1 it moves at 2 units per second after two seconds and
// is about 2 units down.
void ViewShipObj::Down(float dt) {
    offsetY -= offsetVel * dt;
    posVector.y += offsetY * dt;
    if (auto* t = shipTrans.get()) {
        t->transform().SetPosition(posVector);
        // The small turn is applied on the left, so the tilt stays about the fixed world axis
        // downVec. It builds up in the transform alone; rotVector keeps the heading from before
        // the sinking.
        t->transform().SetRotation(engine::Quaternion::AngleAxis(downVecSpeed * dt, downVec) * t->transform().rotation());
    }
    downTime += dt;
    if (downTime >= static_cast<float>(GameConfig::SHIP_DOWN_TIME)) {
        EndDeathFx();
        state = ObjectState::DEAD;
        SetActive(false, nullptr, 0);
    }
}

// Can be called at any time and more than once, since the references are cleared after use.
// Besides the end of the sinking it serves a rebirth that comes before the hull is fully down.
void ViewShipObj::EndDeathFx() {
    if (auto* smoke = tempDeathShip.get()) ViewEffects::Destroy(&smoke->gameObject());
    if (waterDownFx) ViewEffects::Destroy(waterDownFx.get());
    tempDeathShip = nullptr;
    waterDownFx = nullptr;
    deathSmoke = waterDown = false;
}

void ViewShipObj::GiveBackFx() {
    EndDeathFx();
    // The list holds the addresses of the members, so the loop clears the members themselves. The
    // flags below go with them; a repairFxOn left true would make ApplyRepairFx return without
    // creating anything.
    for (auto* fx : {&bornFx, &burnFx, &atkFx, &invincibleFx, &repaireFx}) {
        if (*fx) ViewEffects::Destroy(fx->get());
        *fx = nullptr;
    }
    burnFxOn = atkFxOn = invincibleFxOn = repairFxOn = false;
}

// --- status effects ------------------------------------------------------------------------------

engine::Transform* ViewShipObj::HullTransform() const {
    return GetShipTrans() ? &GetShipTrans()->transform() : nullptr;
}

// A status effect that follows the hull while its state is on, made once.
void ViewShipObj::ToggleFx(engine::Ref<engine::GameObject>& fx, bool on, const char* name, engine::Vector3 offset,
                           engine::Vector3 euler, engine::Vector3 scale) {
    // An effect that already exists is only switched on, which also brings back a burn that
    // ResetShipTrans1 had hidden. If creation gives nothing, the next call tries again.
    if (on && !fx) fx = ViewEffects::CreateLocal(name, HullTransform(), offset, euler, scale);
    else if (on) fx->SetActive(true);
    if (!on && fx) {
        ViewEffects::Destroy(fx.get());
        fx = nullptr;
    }
}

void ViewShipObj::ApplyBurnFx(bool on) {
    burnFxOn = on;
    const Vec2f size = GetSize();
    // The effect is laid flat by the turn of -90 degrees about x, so its own y axis runs along the
    // hull and takes the length. Effects that are not turned, such as "ShieldProtect", take the
    // length in z instead.
    ToggleFx(burnFx, on, "ShipBurn", {0, 1, 0}, {-90, 0, 0},
             {size.x / GameConfig::DefaultFireVec.x, size.y / GameConfig::DefaultFireVec.y, 1.0f});
}

void ViewShipObj::ApplyAtkFx(bool on) {
    atkFxOn = on;
    const Vec2f size = GetSize();
    ToggleFx(atkFx, on, "AttakBoundsFx", {0, 1, 0}, {-90, 0, 0}, {size.x / 10.0f, size.y / 10.0f, 1.0f});
}

void ViewShipObj::ApplyInvincibleFx(bool on) {
    invincibleFxOn = on;
    const Vec2f size = GetSize();
    // Half as large again as the plain hull scale: a ship 20 wide and 120 long gets 3 in x and 18
    // in z.
    ToggleFx(invincibleFx, on, "ShieldProtect", {0, 0, 0}, {0, 0, 0},
             {size.x / 10.0f * 1.5f, 1.5f, size.y / 10.0f * 1.5f});
}

void ViewShipObj::ApplyRepairFx() {
    // The flag matters because the "RepaireStart" effect below is created without being
    // remembered, so a repeated call would stack another one on the hull.
    if (repairFxOn) return;
    repairFxOn = true;
    const Vec2f size = GetSize();
    repaireFx = ViewEffects::CreateLocal("LifeRecover", HullTransform(), {0, 1, 0}, {-90, 0, 0},
                                         {size.x / 10.0f, size.y / 10.0f, 1.0f});
    ViewEffects::CreateLocal("RepaireStart", HullTransform(), {0, 1, 0}, {0, 0, 0},
                             {size.x / 10.0f, 0.5f, size.y / 10.0f});
}

void ViewShipObj::RemoveRepairFx() {
    // RunDead calls this for every dying ship, and the closing effect should follow only a repair
    // that was actually running.
    if (!repairFxOn) return;
    repairFxOn = false;
    if (repaireFx) ViewEffects::Destroy(repaireFx.get());
    repaireFx = nullptr;
    const Vec2f size = GetSize();
    ViewEffects::CreateLocal("LifeRecoverDown", HullTransform(), {0, 6, 0}, {-90, 0, 0},
                             {size.x / 10.0f, size.y / 10.0f, 1.0f});
}

float ViewShipObj::Angle(Vec2f v) { return view::Bearing(v); }
