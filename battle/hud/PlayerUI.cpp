/*
 * Lays out and animates the own ship's part of the HUD. Init rebuilds the row of cells and fills
 * two lists that run in parallel, guns (cells) and cellGuns_ (their cannons); Refresh then walks
 * both by index, so Init has to come first. Refresh also hands the ship's level and experience to
 * RefreshLevelExp as targets, and that method moves curLevel and curExp towards them by the time
 * passed since lastUpdateTime. The torpedo marker found by BindTorpedoCenter is sized, placed and
 * hidden from the same walk over the guns.
 */
#include "battle/hud/PlayerUI.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/view/CannonObject.h"
#include "battle/view/PlaneViewComponents.h"
#include "core/ResourceLoader.h"
#include "engine/Camera.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
// False without a profile, and for a level 1 profile with arena 0.
bool ShowsBattleLevel() {
    auto pd = PlayerSession::Profile();
    return pd && (pd->arena > 0 || pd->level >= 2);
}
}  // namespace

// Divides the row evenly and caps the cell at maxCell. If that falls below minCell, the spacers
// give up their room and only real cells share the width. With 540, 60 and 80: 6 cells give 90,
// capped to 80; 10 cells with 2 spacers give 54, so 540 / 8 = 67.5 and keepRoom is false. 12 cells
// with 2 spacers end at the minimum of 60, and the ten real cells then take 600, wider than the
// row.
float PlayerUI::CellWidth(int c, int s, int maxW, int minCell, int maxCell, bool& keepRoom) {
    if (c <= 0) {
        keepRoom = true;
        return static_cast<float>(maxCell);
    }
    const float w = static_cast<float>(maxW) / static_cast<float>(c);
    if (w < static_cast<float>(minCell)) {
        keepRoom = false;
        const int real = std::max(1, c - s);
        return std::max(static_cast<float>(minCell), static_cast<float>(maxW) / static_cast<float>(real));
    }
    keepRoom = true;
    return std::min(static_cast<float>(maxCell), w);
}

engine::GameObject* PlayerUI::FindGunSight(engine::Transform* tf, const std::string& childName) {
    if (!tf) return nullptr;
    auto* t = tf->Find(childName);
    return t ? &t->gameObject() : nullptr;
}

// A null ship keeps the marker bound before; otherwise the search result replaces it.
void PlayerUI::BindTorpedoCenter(engine::Transform* shipTrans) {
    if (!shipTrans) return;
    auto* t = shipTrans->FindDeep(torpedoName);
    TorpedoCenter = t;
}

void PlayerUI::Init(const std::vector<CannonPtr>& orgcanno, engine::Transform* shipTrans) {
    guns.clear();
    cellGuns_.clear();
    auto* g = grid.get();
    if (g) {
        // Collected before anything is removed, because detaching a child shifts the indices this
        // loop walks.
        std::vector<engine::GameObject*> old;
        for (int i = 0; i < g->transform().childCount(); ++i) old.push_back(&g->transform().GetChild(i)->gameObject());
        for (auto* o : old) {
            // Detached first, so the childCount read further down counts the new cells alone.
            o->transform().SetParent(nullptr);
            engine::DestroyImmediate(o);
        }
    }
    const std::string cellPath = std::string(ResourceLoader::UI_PATH) + "GunsCoolDown";
    int spacers = 0;
    bool first = true;
    std::string groupType;
    bool groupFlip = false;
    for (const auto& c : orgcanno) {
        // Skipped cannons leave the group untouched: the next shown one is compared with the last
        // shown one.
        if (!c || !c->NeedShowUI()) continue;
        if (first) {
            groupType = c->GetGunType();
            groupFlip = c->GetProperty().flip;
            first = false;
        } else if (c->GetGunType() != groupType || c->GetProperty().flip != groupFlip) {
            // A spacer is the same cell prefab initialised with nulls, placed where the type or
            // the flip changes. Shown guns of types A, A, B give four children, one of them a
            // spacer.
            if (g)
                if (auto* sp = ResourceLoader::CreateAndInitObject(cellPath, &g->transform()))
                    if (auto* cell = sp->GetComponent<GunsCoolDown>()) cell->Init(nullptr, nullptr, nullptr, nullptr);
            ++spacers;
            groupType = c->GetGunType();
            groupFlip = c->GetProperty().flip;
        }
        const int index = static_cast<int>(cellGuns_.size());
        // A plain pointer without ownership: the cannon must outlive this row or stay alive until
        // the next Init, since Refresh dereferences it.
        cellGuns_.push_back(c.get());
        GunsCoolDown* cell = nullptr;
        if (g)
            if (auto* obj = ResourceLoader::CreateAndInitObject(cellPath, &g->transform())) {
                obj->name = "guans" + std::to_string(index);
                cell = obj->GetComponent<GunsCoolDown>();
            }
        if (cell) {
            engine::GameObject* tf = c->GetTrans();
            cell->Init(c.get(), FindGunSight(tf ? &tf->transform() : nullptr, sightName), nullptr, nullptr);
        }
        // Added even when no cell could be made, so that guns[k] and cellGuns_[k] keep meaning the
        // same gun.
        guns.emplace_back(cell);
    }
    if (g) {
        const int children = g->transform().childCount();
        bool keepRoom = true;
        const float w = CellWidth(children, spacers, maxWidth, minCellWidth, maxCellWidth, keepRoom);
        g->cellWidth = w;
        g->hideInactive = !keepRoom;
        g->Reposition();
    }
    const bool levelShown = ShowsBattleLevel();
    hud::Show(expBar, levelShown);
    hud::Show(battleLevel, levelShown);
    if (auto* lb = lifeBar.get())
        if (auto* bar = lb->lifeBar.get()) bar->transform().SetLocalPosition(levelShown ? lifeBarPos : engine::Vector3{});
    BindTorpedoCenter(shipTrans);
    lastUpdateTime = Now();
    UpdateShipLevel(curLevel);
    if (auto* e = expBar.get()) e->SetFillAmount(curExp);
}

void PlayerUI::Refresh(int chp, int mhp, int level, float expPercent, engine::Vector3, engine::Camera* cam,
                       const std::vector<CannonPtr>&, bool needShow, bool isTorpedoSkill) {
    UpdateBlood(chp, mhp, needShow);
    // The first step jumps: to where the ship stands, not to the defaults.
    if (firstLevelExpUpdate) {
        toLevel = level;
        toExp = expPercent;
    }
    // Steps towards the targets stored by the previous call; the new ones are written just after,
    // so a change begins to show one Refresh later.
    RefreshLevelExp();
    toLevel = level;
    toExp = expPercent;
    int n = 0;
    size_t last = cellGuns_.size();
    for (size_t k = 0; k < guns.size() && k < cellGuns_.size(); ++k) {
        GunsCoolDown* cell = guns[k].get();
        if (!cell) continue;
        cell->Refresh(cellGuns_[k]);
        if (cell->isAllowTorpedo(cellGuns_[k])) {
            ++n;
            last = k;
        }
    }
    // A single ready gun counts by half its barrels, rounded up: 5 give 3. With several ready
    // guns, n stays the number of guns.
    if (n == 1 && last < cellGuns_.size()) n = static_cast<int>(std::ceil(cellGuns_[last]->GetGunCount() * 0.5));
    if (auto* marker = TorpedoCenter.get()) {
        engine::GameObject& mg = marker->gameObject();
        if (n > 0) {
            hud::Show(&mg, true);
            if (isTorpedoSkill) {
                // This yaw is read before the marker is turned to the camera below, so it reflects
                // the rotation left by the previous call. For n = 3 the width runs from 0.5 at yaw
                // 0 to 1.5 at 90 degrees; for n = 1 it stays 0.5.
                const float yaw = marker->localEulerAngles().y * engine::kDeg2Rad;
                const float x = 0.5f + (static_cast<float>(n) * 0.5f - 0.5f) * std::fabs(std::sin(yaw));
                marker->SetLocalScale({x, 1.0f, 1.0f});
            }
            // Cancels the parent's height: a parent at 4 gives a local -3, which is world height 1
            // under an upright, unscaled parent.
            const float parentHeight = marker->parent() ? marker->parent()->position().y : 0.0f;
            marker->SetLocalPosition({0.0f, 1.0f - parentHeight, marker->localPosition().z});
            if (cam) marker->SetEulerAngles({0.0f, cam->transform().eulerAngles().y, 0.0f});
        } else {
            hud::Show(&mg, false);
        }
    }
    lastUpdateTime = Now();
}

void PlayerUI::SetExpBar(float lerp) {
    auto* e = expBar.get();
    auto* fx = expUpFx.get();
    if (!e || !fx) return;
    const float w = static_cast<float>(e->width);
    fx->transform().SetLocalPosition({std::clamp(lerp, 0.0f, 1.0f) * w - 0.5f * w, 0.0f, 0.0f});
}

void PlayerUI::RefreshLevelExp() {
    const float dt = Now() - lastUpdateTime;
    // A pending level rise is held until ReadyRefresh clears waitAnim. Reaching the targets sets
    // it again, so each later climb needs its own call. Gains within a level are not held.
    if (!firstLevelExpUpdate && waitAnim && curLevel < toLevel) return;
    const bool first = firstLevelExpUpdate;
    firstLevelExpUpdate = false;
    if (auto* fx = levelUpFx.get(); fx && !fx->isPlaying()) hud::Show(&fx->gameObject(), false);
    auto fillTo = [&](float v) {
        if (auto* e = expBar.get()) e->SetFillAmount(v);
    };
    if (curExp == toExp && curLevel == toLevel) {
        waitAnim = true;
        hud::Show(expUpFx.get(), false);
        return;
    }
    // Jumps instead of animating on the first call and whenever level or experience went down, as
    // the bar can only climb.
    if (first || toLevel < curLevel || (curLevel == toLevel && curExp > toExp)) {
        curLevel = toLevel;
        curExp = toExp;
        UpdateShipLevel(curLevel);
        hud::Show(expUpFx.get(), false);
        SetExpBar(curExp);
        fillTo(curExp);
        return;
    }
    if (curLevel < toLevel) {
        // Fills at most the rest of this level and drops surplus time, so one call gains one level
        // at most. Going from level 2 at 0.8 to level 4 at 0.3 fills level 2, then all of level 3,
        // then climbs to 0.3.
        curExp += std::min(std::fabs(1.0f - curExp), dt * ExpUpSpeed);
        fillTo(curExp);
        hud::Show(expUpFx.get(), true);
        SetExpBar(curExp);
        if (curExp >= 1.0f) {
            curLevel += 1;
            // Once the level reaches the size of the table, the bar stays full instead of
            // restarting at empty.
            if (curLevel < static_cast<int>(PhysicsShipObj::CAPTAIN_LVL_EXP.size())) curExp = 0.0f;
            UpdateShipLevel(curLevel);
            if (auto* fx = levelUpFx.get()) hud::Restart(&fx->gameObject());
            hud::Show(expUpFx.get(), false);
            SetExpBar(curExp);
        }
        fillTo(curExp);
        return;
    }
    if (curExp < toExp) {
        curExp += std::min(toExp - curExp, dt * ExpUpSpeed);
        hud::Show(expUpFx.get(), true);
        SetExpBar(curExp);
        fillTo(curExp);
    }
}

// Switching on restores nothing here: the marker comes back with the next Refresh that finds a
// ready torpedo gun.
void PlayerUI::SetActive(bool b) {
    ShipUI::SetActive(b);
    if (b) return;
    for (auto& g : guns)
        if (auto* cell = g.get()) cell->Reset();
    if (auto* m = TorpedoCenter.get()) hud::Show(&m->gameObject(), false);
}

void PlayerUI::TargetedUI(bool targeted) {
    if (auto* m = TorpedoCenter.get())
        if (auto* a = m->gameObject().GetComponent<AircraftMatSet>()) a->SetRender(targeted);
}

void PlayerUI::AimTargetUI(bool fire, bool nearHit) {
    if (auto* m = TorpedoCenter.get())
        if (auto* a = m->gameObject().GetComponent<AircraftMatSet>()) a->SetAimRender(fire, nearHit);
}

void PlayerUI::Deserialize(const engine::Fields& f) {
    ShipUI::Deserialize(f);
    f.GetRef("grid", grid);
    f.GetRef("expBar", expBar);
    f.GetRef("levelUpFx", levelUpFx);
    f.GetRef("expUpFx", expUpFx);
    // In whole bars per second: 0.5 takes two seconds to fill a level.
    f.Get("ExpUpSpeed", ExpUpSpeed);
    f.Get("maxWidth", maxWidth);
    f.Get("minCellWidth", minCellWidth);
    f.Get("maxCellWidth", maxCellWidth);
}
