/*
 * Draws what floats over the ships in battle: the label with its name, level and life bar, and a
 * marker for ships on or off the screen. Hit points enter through ShipUI::Refresh, which passes
 * changes to the life bar; the bar then moves its shown life toward the real one in its own Update
 * and leaves the frame loop when they meet. ShipUIMag holds the labels by their ship's instance id
 * and, in LateUpdate, hides, places and depth-sorts them by camera distance. A label must go
 * through AddShipUI before the manager can place it. Much of the state here remembers what was
 * last applied, so that unchanged values cost nothing.
 */
#include "battle/hud/ShipLabels.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "battle/view/ViewShipObj.h"
#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/NSpringTween.h"
#include "widgets/All.h"

namespace {
bool ShowsBattleLevel() {
    auto pd = PlayerSession::Profile();
    return pd && (pd->arena > 0 || pd->level >= 2);
}
}  // namespace

// --- life bar --------------------------------------------------------------------

int LifeBar::Cells(int life) {
    // Rounds to the nearest cell, and a half goes to the even count under the default rounding
    // mode: 2.5 cells give 2, 3.5 give 4. The floor of 1 keeps a cell on the bar for a tiny life.
    const int cells = static_cast<int>(std::nearbyint(static_cast<double>(life) / GameConfig::LifeSize));
    return std::max(1, cells);
}

int LifeBar::DrainStep(float dt, int max, bool empty) {
    // Half the maximum per second, three times that toward an empty bar: a maximum of 1000 at 0.02
    // s steps 10, or 30 when empty. The fraction is cut before tripling, so a step below 1 stays
    // 0.
    const int step = static_cast<int>(dt * static_cast<float>(max) * 0.5f);
    return empty ? step * 3 : step;
}

// The bar has per-frame work only while the shown value is on its way to the
// real one: out of the frame loop otherwise.
void LifeBar::WakeWhenDraining() {
    if (_tempLife != _curLife) SetLoopIdle(false);
}

void LifeBar::SetCurLife(int v) {
    // Clamped against maxLife, so callers that change the maximum must set it before this.
    _curLife = std::clamp(v, 0, maxLife);
    WakeWhenDraining();
}

void LifeBar::SetTempLife(int v) {
    // The shown life, which drives the sprite's fill; _curLife alone never moves the picture.
    _tempLife = std::clamp(v, 0, maxLife);
    WakeWhenDraining();
    if (auto* s = lifeBar.get())
        s->SetFillAmount(maxLife > 0 ? std::clamp(static_cast<float>(_tempLife) / static_cast<float>(maxLife), 0.0f, 1.0f) : 0.0f);
}

// Rebuilds the bar for a new maximum and puts the real and the shown life on the same value, so
// nothing is left to drain.
void LifeBar::ResetMaxLife(int life, int cLife) {
    const int cells = Cells(life);
    for (widgets::Sprite* s : {lifeBar.get(), barBg.get()}) {
        if (!s) continue;
        s->type = widgets::SpriteType::Simple;
        s->cellCount = cells;
        s->cellGap = 2;
        s->width = lifeLength;
        s->height = lifeHeight;
    }
    maxLife = std::clamp(life, 1, GameConfig::LifeMax);
    SetCurLife(cLife);
    SetTempLife(cLife);
}

void LifeBar::ResetLifeBar(int m, int c) {
    maxLife = std::clamp(m, 1, GameConfig::LifeMax);
    SetCurLife(c);
    if (auto* r = recoverDrop.get()) {
        // A tween of zero length takes the place of a fade still running, which could otherwise
        // bring the drop picture back after the alpha is cleared.
        NSpringAlpha::Begin(&r->gameObject(), 0.0f, 0.0f, TweenType::Linear);
        r->SetAlpha(0.0f);
    }
    ResetMaxLife(m, c);
}

void LifeBar::UpdateLife(int life, int mLife, bool needShow) {
    // The shown life is carried over to the new maximum, and the real one is set again below, so
    // the bar still travels from where it stood.
    if (mLife != maxLife) ResetMaxLife(mLife, _tempLife);
    life = std::clamp(life, 0, maxLife);
    if (life == _curLife) return;
    SetCurLife(life);
    // The drop picture lights up on a loss, or on a gain when needShow asks for it. With 800
    // shown, a hit to 500 turns it red; with 500 shown, a repair to 700 turns it green. Without it
    // the fill still moves.
    if (_curLife < _tempLife || needShow) {
        if (auto* r = recoverDrop.get()) {
            const engine::Color c = _tempLife < _curLife ? engine::Color{0, 1, 0, r->color.a} : engine::Color{1, 0, 0, r->color.a};
            r->color = c;
            NSpringAlpha::Begin(&r->gameObject(), 0.5f, 1.0f, TweenType::EaseOut);
        }
    }
}

void LifeBar::SetColor(engine::Color col0, engine::Color col1, engine::Color backCol) {
    if (auto* s = lifeBar.get()) {
        s->applyGradient = true;
        s->gradientTop = col0;
        s->gradientBottom = col1;
        s->emptyColor = backCol;
    }
}

// Moves the shown life one step toward the real one and lands exactly on it once the gap is no
// larger than the step. From 100 to 75 with a step of 10 it shows 90, 80, then 75. A step of 0,
// from a small maximum or a very short frame, lands at once rather than leaving the bar stuck.
void LifeBar::RefreshLifeBar(float dt) {
    if (_tempLife == _curLife) return;
    const int step = DrainStep(dt, maxLife, _curLife == 0);
    const int gap = std::abs(_curLife - _tempLife);
    if (step >= 1 && gap > step) {
        SetTempLife(_tempLife + (_curLife > _tempLife ? step : -step));
        return;
    }
    SetTempLife(_curLife);
    // Reached on arrival only, so the drop picture stays lit for the whole drain and then fades.
    if (auto* r = recoverDrop.get()) NSpringAlpha::Begin(&r->gameObject(), 0.5f, 0.0f, TweenType::EaseIn);
}

void LifeBar::Update() {
    RefreshLifeBar(engine::Time::deltaTime());
    // SetCurLife and SetTempLife wake the bar again when the two values part.
    if (_tempLife == _curLife) SetLoopIdle(true);
}

void LifeBar::Deserialize(const engine::Fields& f) {
    f.GetRef("lifeBar", lifeBar);
    f.GetRef("barBg", barBg);
    f.GetRef("recoverDrop", recoverDrop);
    f.Get("lifeLength", lifeLength);
    f.Get("lifeHeight", lifeHeight);
}

// --- label -----------------------------------------------------------------------

bool ShipUI::QualityColor(int q, engine::Color& out) {
    // An unknown quality leaves out untouched and returns false, so callers must test the result
    // before using the colour.
    switch (q) {
        case 0: out = hud::Rgb(128, 140, 148); return true;
        case 1: out = hud::Rgb(24, 128, 209); return true;
        case 2: out = hud::Rgb(154, 25, 244); return true;
        case 3: out = hud::Rgb(228, 106, 32); return true;
        default: return false;
    }
}

void ShipUI::SetLogoType(const std::string& ty, const std::string& sName, int sQuality, bool isFriend) {
    hud::SetKey(shipName.get(), sName);
    if (auto* t = typeLogo.get()) {
        t->spriteName = ty;
        t->transform().SetLocalPosition({-68.0f, sQuality >= 1 ? 8.0f : 2.0f, 0.0f});
    }
    if (auto* s = starsIcon.get()) s->spriteName = "logo_star_" + std::to_string(sQuality);
    engine::Color c;
    // A quality without a colour of its own keeps the name's present colour.
    if (auto* n = shipName.get(); n && QualityColor(sQuality, c)) n->color = c;
    if (auto* b = backDropPic.get()) b->color = isFriend ? friendDropColor : enemyDropColor;
}

void ShipUI::SetLevelIcon(int index, int currentLevel) {
    auto* s = levelIcon.get();
    if (!s) return;
    const auto& base = ShipOutsideDB::shipOutside.shipsBase;
    // An index outside the ship table counts as base level 0. The current level counts as at least
    // 1: base 3 with level 0 gives ship_lv_4, with level 2 ship_lv_5.
    const int baseLevel = index >= 0 && static_cast<size_t>(index) < base.size() ? base[static_cast<size_t>(index)].baseLevel : 0;
    s->spriteName = "ship_lv_" + std::to_string(baseLevel + std::max(1, currentLevel));
}

void ShipUI::SetName(const std::string& n, bool isSelf, bool isPlayer) {
    auto* l = nameLabel.get();
    if (!l) return;
    // The order matters: the label must resize freely while the text is set and measured, since a
    // shrinking label would not report the name's natural width. Only a name wider than
    // MaxNameWidth is then fixed to that width and shrunk.
    l->overflow = widgets::Overflow::ResizeFreely;
    // Player names are escaped, so markup characters in them show as text instead of styling the
    // label.
    l->SetTextRaw(hud::EscapeMarkup(n));
    l->MakePixelPerfect();
    if (l->width > MaxNameWidth) {
        l->overflow = widgets::Overflow::ShrinkContent;
        l->width = MaxNameWidth;
    }
    const engine::Vector3 p = l->transform().localPosition();
    if (ShowsBattleLevel()) {
        const int w = battleLevel ? battleLevel->width : 0;
        // Moves the name right by half the level picture's width to make room for it: a width of
        // 30 shifts it by 15.
        l->transform().SetLocalPosition({static_cast<float>(std::nearbyint(w * 0.5)), p.y, 0.0f});
        hud::Show(battleLevel, true);
    } else {
        l->transform().SetLocalPosition({0.0f, p.y, 0.0f});
        hud::Show(battleLevel, false);
    }
    // With both flags set, the bar and the dead icon keep the colours they have.
    if (isPlayer && isSelf) return;
    const engine::Color c1 = isSelf ? friendLife1 : enemyLife1;
    if (auto* b = lifeBar.get())
        b->SetColor(isSelf ? friendLife0 : enemyLife0, c1, isSelf ? friendBackLifeColor : enemyBackLifeColor);
    // The alpha is kept because CheckDead uses it to show or hide the icon.
    if (auto* d = deadIcon.get()) d->color = {c1.r, c1.g, c1.b, d->color.a};
}

void ShipUI::Reset(int chp, int mhp) {
    if (auto* b = lifeBar.get()) b->ResetLifeBar(mhp, chp);
    // Forgets the last hit points given, so the next UpdateBlood reaches the bar even with the
    // same numbers.
    givenHp_ = givenMaxHp_ = -1;
    CheckDead();
}

void ShipUI::UpdateBlood(int chp, int mhp, bool needShow) {
    // Every frame gives the hit points: the bar, which holds the last ones
    // it was given, has nothing to do with the same again.
    if (chp == givenHp_ && mhp == givenMaxHp_) return;
    auto* b = lifeBar.get();
    // Returns before the values are remembered, so a bar that turns up later still receives them.
    if (!b) return;
    b->UpdateLife(chp, mhp, needShow);
    givenHp_ = chp;
    givenMaxHp_ = mhp;
}

void ShipUI::SetUIFront(bool front) {
    isFront = front;
    // Every frame asks; the backdrop is switched when the lock moves.
    if (shownFront_ == static_cast<int>(front) && backDropPic.get() == frontDrop_) return;
    // The picture itself is compared as well as the flag, so a replaced backdrop is switched even
    // when the flag is unchanged. The label's own active state follows at the next ApplyActive or
    // UpdateVisiable.
    hud::Show(backDropPic, front);
    shownFront_ = static_cast<int>(front);
    frontDrop_ = backDropPic.get();
}

// A label that appears outside the manager's pass is placed at once, since its transform may be
// stale from the time it was hidden. During the pass this is skipped.
void ShipUI::ApplyActive() {
    const bool show = isShow && (isVisiable || isFront);
    const bool was = gameObject().activeSelf();
    hud::Show(&gameObject(), show);
    if (show && !was)
        if (auto* m = placer_.get(); m && !m->inPass_) m->PlaceShown(placeKey_);
}

void ShipUI::SetActive(bool b) {
    isShow = b;
    ApplyActive();
}

void ShipUI::UpdateShipLevel(int level) {
    if (level == shownLevel_) return;  // every frame asks; the sprite changes with the level
    shownLevel_ = level;
    // Picture names count from 0: level 1 shows ship_level_0.
    if (auto* s = battleLevel.get()) s->spriteName = "ship_level_" + std::to_string(level - 1);
}

// The position and camera are ignored here; ShipUIMag places the label.
void ShipUI::Refresh(int chp, int mhp, int level, engine::Vector3, engine::Camera*, bool needShow) {
    UpdateBlood(chp, mhp, needShow);
    UpdateShipLevel(level);
}

void ShipUI::UpdateVisiable(float ctDis) {
    // A ship exactly at LockDis still counts as visible. A front label shows at any distance,
    // provided isShow is set.
    isVisiable = ctDis <= GameConfig::LockDis;
    hud::Show(&gameObject(), isShow && (isVisiable || isFront));
}

// A front label takes maxDepth once, on becoming front; others follow their place in the sort.
// With three labels the places are 0 to 2 and the front one gets 3. After losing the front,
// lastFront forces a write even if the place equals the last depth.
void ShipUI::SetUIDepth(int curDepth, int maxDepth) {
    if (isFront) {
        if (!lastFront) {
            SetDepth(maxDepth);
            lastDepth = maxDepth;
            lastFront = true;
        }
        return;
    }
    if (curDepth != lastDepth || lastFront) {
        SetDepth(curDepth);
        lastDepth = curDepth;
    }
    lastFront = false;
}

void ShipUI::SetDepth(int depth) {
    if (auto* p = shipPanel.get()) p->depth = depth;
}

void ShipUI::CheckDead() {
    auto ship = shipObj.lock();
    // A ship that is gone counts as dead, but the bar must also be empty, and a label without a
    // bar never turns dead. The two parts are swapped by alpha, so both objects stay active.
    const bool dead = (!ship || ship->IsUIDead()) && lifeBar && lifeBar->isEmptyLife();
    if (shownDead_ == static_cast<int>(dead)) return;  // set once per change
    shownDead_ = static_cast<int>(dead);
    hud::SetAlpha(infoWidget, dead ? 0.0f : 1.0f);
    hud::SetAlpha(deadIcon, dead ? 1.0f : 0.0f);
}

void ShipUI::Deserialize(const engine::Fields& f) {
    f.GetRef("nameLabel", nameLabel);
    f.GetRef("lifeBar", lifeBar);
    f.GetRef("typeLogo", typeLogo);
    f.GetRef("shipName", shipName);
    f.GetRef("battleLevel", battleLevel);
    f.GetRef("infoWidget", infoWidget);
    f.GetRef("deadIcon", deadIcon);
    f.GetRef("backDropPic", backDropPic);
    f.GetRef("levelIcon", levelIcon);
    f.GetRef("starsIcon", starsIcon);
    f.GetRef("shipPanel", shipPanel);
}

// --- label manager -------------------------------------------------------------------

void ShipUIMag::AddShipUI(engine::Transform* shipTrans, ShipLabel* shipUI) {
    auto* ui = dynamic_cast<ShipUI*>(shipUI);
    if (!shipTrans || !ui) return;
    // The label's scale is set in the model's space: the model's own scale, kept (it never changes).
    const float parentScale = shipTrans->lossyScale().x;
    Entry e;
    e.ship = shipTrans;
    e.ui = ui;
    // Place divides by this, so a zero scale is replaced by 1.
    e.parentScale = parentScale != 0.0f ? parentScale : 1.0f;
    // Adding the same ship again replaces its entry.
    shipUIDic[shipTrans->GetInstanceID()] = e;
    // The way back to the manager, which ApplyActive uses to have the label placed when it shows.
    ui->placer_ = this;
    ui->placeKey_ = shipTrans->GetInstanceID();
}

void ShipUIMag::Start() {
    // A camera already assigned wins over the tagged one; with neither, LateUpdate leaves the
    // labels alone.
    if (!targetCam)
        if (auto* cam = engine::GameObject::FindWithTag("MainCamera")) targetCam = cam->GetComponent<engine::Camera>();
}

void ShipUIMag::LateUpdate() {
    auto* cam = targetCam.get();
    if (!cam || shipUIDic.empty()) return;
    sorts.clear();
    engine::Transform& camT = cam->transform();
    // The scale, range and height settings are part of the view, so changing one of them places
    // the labels anew even under a still camera.
    const View view{camT.position(), camT.rotation(), minScale, maxScale, maxRange, minHeight, maxHeight};
    const bool sameView = hasView_ && view == lastView_;
    if (!sameView) {
        // The facing depends on the camera's rotation alone, so a camera that merely moves keeps
        // it.
        if (!hasView_ || view.camRot != lastView_.camRot)
            face_ = Face(camT);
        lastView_ = view;
        hasView_ = true;
    }
    inPass_ = true;
    // The pass in short loops, each over every label: the labels' objects lie
    // apart in memory, and a loop whose rounds do not wait on each other
    // fetches them together rather than one after another.
    pass_.clear();
    for (auto it = shipUIDic.begin(); it != shipUIDic.end(); ++it)
        pass_.push_back({it, it->second.ship.get(), it->second.ui.get(), {}});
    size_t kept = 0;
    for (const Pass& p : pass_) {
        // The model of a player who left goes with its label: the entry goes too.
        if (!p.ship || !p.ui || p.ship->gameObject().destroyPending() || p.ui->gameObject().destroyPending()) {
            // The pass holds iterators to the other entries, so the container must keep those
            // valid across an erase.
            shipUIDic.erase(p.it);
            continue;
        }
        pass_[kept++] = p;
    }
    pass_.resize(kept);
    for (Pass& p : pass_) p.shipPos = p.ship->position();
    for (Pass& p : pass_) {
        Entry& e = p.it->second;
        ShipUI* ui = p.ui;
        const engine::Vector3 shipPos = p.shipPos;
        const float d = (shipPos - view.camPos).magnitude();
        // Must come before the active check below, because it switches the label on or off for
        // this distance.
        ui->UpdateVisiable(d);
        sorts.push_back({d, ui});
        // A hidden label is not drawn: it is placed when it shows again.
        if (!ui->gameObject().activeSelf()) {
            // Forces a fresh placing when the label returns, even if ship and camera have not
            // moved.
            e.placed = false;
            continue;
        }
        engine::Transform& t = ui->transform();
        const engine::Transform* parent = t.parent();
        const engine::Quaternion parentRot = parent ? parent->rotation() : engine::Quaternion::identity();
        // The label's own transform is compared with what Place stored, so a change made by other
        // code is corrected here as well.
        const bool same = sameView && e.placed && shipPos == e.shipPos && parentRot == e.parentRot &&
                          t.localRotation() == e.localRot && t.localScale() == e.localScale &&
                          t.localPosition() == e.localPos;
        if (!same) {
            e.shipPos = shipPos;
            e.parentRot = parentRot;
            Place(e, t, view.camPos, face_);
        }
    }
    inPass_ = false;
    // Farthest first, so nearer labels get higher depths: distances 300, 120 and 50 get 0, 1 and
    // 2. Hidden labels take part too.
    std::sort(sorts.begin(), sorts.end(), [](const sortShipUI& a, const sortShipUI& b) { return a.distance > b.distance; });
    const int n = static_cast<int>(sorts.size());
    for (int i = 0; i < n; ++i) sorts[static_cast<size_t>(i)].ui->SetUIDepth(i, n);
}

// The labels face the screen upright by the world's up; a camera looking
// straight down (or up) leaves no such up, and its own up keeps the labels
// level on the screen rather than turned a quarter round.
engine::Quaternion ShipUIMag::Face(const engine::Transform& camT) {
    const engine::Vector3 fwd = camT.forward();
    // The world's up has length 1, so the limit is on the sine of the angle between the two:
    // within about 0.06 degrees of vertical the camera's own up is used.
    if (engine::Vector3::Cross(engine::Vector3::up(), fwd).magnitude() < 1e-3f * fwd.magnitude())
        return engine::Quaternion::LookRotation(fwd, camT.up());
    return engine::Quaternion::LookRotation(fwd, engine::Vector3::up());
}

// Faces the label to the camera, scales and lifts it with the ship's distance.
void ShipUIMag::Place(Entry& e, engine::Transform& t, engine::Vector3 camPos, engine::Quaternion face) {
    // The parent's turn was just read into the entry: SetRotation's own sums
    // without reading it again.
    if (t.parent()) t.SetLocalRotation(engine::Quaternion::Inverse(e.parentRot) * face);
    else t.SetLocalRotation(face);
    const float d = (e.shipPos - camPos).magnitude();
    // The distance as a share of maxRange, held at 1 beyond it. At 50 of 100, with scales 1 to 3,
    // k is 0.5 and the scale 2; under a parent scale of 2 the local scale becomes 1.
    const float k = std::clamp(maxRange > 0.0f ? d / maxRange : 1.0f, 0.0f, 1.0f);
    const float s = minScale + (maxScale - minScale) * k;
    const float local = s / e.parentScale;
    const engine::Vector3 scale{local, local, local};
    const engine::Vector3 lift{0.0f, minHeight + (maxHeight - minHeight) * k, 0.0f};
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.localPosition() != lift) t.SetLocalPosition(lift);
    // Read back from the transform rather than copied from the values set, so LateUpdate later
    // compares against exactly what the transform returns.
    e.localRot = t.localRotation();
    e.localScale = t.localScale();
    e.localPos = t.localPosition();
    e.placed = true;
}

// Places a single label between passes, with the ship and parent read afresh. An unknown key, a
// lost ship or label, or no camera leaves it as it is.
void ShipUIMag::PlaceShown(std::int64_t key) {
    auto it = shipUIDic.find(key);
    auto* cam = targetCam.get();
    if (it == shipUIDic.end() || !cam) return;
    Entry& e = it->second;
    engine::Transform* ship = e.ship.get();
    ShipUI* ui = e.ui.get();
    if (!ship || !ui) return;
    engine::Transform& camT = cam->transform();
    e.shipPos = ship->position();
    const engine::Transform* parent = ui->transform().parent();
    e.parentRot = parent ? parent->rotation() : engine::Quaternion::identity();
    Place(e, ui->transform(), camT.position(), Face(camT));
    e.placed = false;  // worked out from the camera of the moment: the next pass takes it again
}

void ShipUIMag::Deserialize(const engine::Fields& f) {
    f.GetRef("targetCam", targetCam);
    f.Get("minScale", minScale);
    f.Get("maxScale", maxScale);
    f.Get("maxRange", maxRange);
    f.Get("minHeight", minHeight);
    f.Get("maxHeight", maxHeight);
}

// --- screen-edge marker ------------------------------------------------------------------

bool FollowObj::OnScreen(engine::Vector3 p, int w, int h) {
    // The point is raised by 1% of the screen height before the test: at a height of 1000, y = -5
    // is still on screen and y = 995 no longer is. A negative z lies behind the camera.
    const float y = p.y + 0.01f * static_cast<float>(h);
    return p.z >= 0.0f && p.x >= 0.0f && y >= 0.0f && p.x <= static_cast<float>(w) && y <= static_cast<float>(h);
}

// The danger marker: shown for a ship off the screen, never for the player's own or with
// dangerShow off. It sits on a circle around the screen's centre, pointing toward the ship.
void FollowObj::Refresh(engine::Vector3 shipPos, engine::Camera* cam, bool isPlayer) {
    auto* m = markSprite.get();
    if (!m || !cam) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const engine::Vector3 p = cam->WorldToScreenPoint(shipPos + engine::Vector3{0, 1, 0});
    if (OnScreen(p, w, h) || isPlayer || !dangerShow) {
        m->SetAlpha(0.0f);
        return;
    }
    m->SetAlpha(1.0f);
    m->spriteName = "torpedo_cd";
    const engine::Vector2 centre{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    engine::Vector2 dir = engine::Vector2{p.x, p.y + 0.01f * static_cast<float>(h)} - centre;
    dir = dir.normalized();
    // A point behind the camera projects mirrored through the centre, so the direction is turned
    // round.
    if (p.z < 0.0f) dir = -dir;
    // The distance is fixed at 200 pixels: a ship straight off to the right puts the marker 200
    // pixels right of the centre.
    m->transform().SetPosition(widgets::EventSystem::ScreenToWorld(centre + dir * 200.0f));
}

// The reverse of Refresh: the marker sits on the ship while it is on screen and hides otherwise.
// Both write the same sprite's alpha, picture and position, so the later call wins.
void FollowObj::RefreshPos(engine::Vector3 shipPos, engine::Camera* cam) {
    auto* m = markSprite.get();
    if (!m || !cam) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const engine::Vector3 p = cam->WorldToScreenPoint(shipPos + engine::Vector3{0, 1, 0});
    if (!OnScreen(p, w, h)) {
        m->SetAlpha(0.0f);
        return;
    }
    m->SetAlpha(1.0f);
    m->spriteName = commonSprite;
    m->transform().SetPosition(widgets::EventSystem::ScreenToWorld({p.x, p.y + 0.01f * static_cast<float>(h)}));
}

// Sets the alpha at once, without a tween; it lasts until the next Refresh or RefreshPos decides
// anew.
void FollowObj::SpringMark(bool active) { hud::SetAlpha(markSprite, active ? 1.0f : 0.0f); }

void FollowObj::Deserialize(const engine::Fields& f) {
    f.Get("dangerShow", dangerShow);
    f.GetRef("markSprite", markSprite);
    f.Get("commonSprite", commonSprite);
}
