/*
 * Drives a weapon button's picture and press callbacks, a heat bar that runs after its gun model,
 * and a cool-down icon that turns between cooling, ready and empty looks. The button and the icon
 * are told their state through refresh calls, while the bar reads its gun itself in Update.
 * FireBtn::Init has to come first on a button, since it builds the suffix-to-sprite table that
 * later picture changes look up. The bar and the icon each remember the state they last showed, so
 * that the overheat sound and the ready burst come on the change and not on each frame.
 */
#include "battle/hud/SkillButtons.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "battle/view/CannonObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"

// --- skill button ----------------------------------------------------------------

std::string FireBtn::Prefix(const std::string& s) {
    if (s == "cannon") return CANNON_PREFIX;
    if (s == "sub_gun") return SUB_PREFIX;
    if (s == "torpedo") return TORPEDO_PREFIX;
    if (s == "plane_far") return PLANE_FAR_PREFIX;
    if (s == "plane_near") return PLANE_NEAR_PREFIX;
    return "";
}

// A status outside the four gives an empty name, which SetSkillBtnStatus takes as "leave the
// picture as it is".
const char* FireBtn::DiveSprite(DiveStatus status) {
    switch (status) {
        case DiveStatus::CAN_UP: return DIVE_UP_STATUS;
        case DiveStatus::CAN_DOWN: return DIVE_DOWN_STATUS;
        case DiveStatus::UP_PROGRESS: return DIVE_UP_PROGRESS_STATUS;
        case DiveStatus::DOWN_PROGRESS: return DIVE_DOWN_PROGRESS_STATUS;
        default: return "";
    }
}

// Sprite names are prefix plus suffix: "cannon" gets norGun_allow, norGun_fire and norGun_notFire.
// A dive button gets no table, as its pictures are whole names picked by dive state. Clearing
// first keeps names of an earlier skill out when a button is set up again.
void FireBtn::Init(const std::string& s, SkillCallback cb, SkillCallback stop) {
    skill = s;
    skillBtnStatusDic.clear();
    if (skill != "dive") {
        const std::string p = Prefix(skill);
        for (const char* suffix : {NORMAL_SUFFIX, PRESS_SUFFIX, DISABLE_SUFFIX}) skillBtnStatusDic[suffix] = p + suffix;
    }
    // Both kinds of look are passed and the skill decides which one counts, so the skill and the
    // table must be set before this call.
    SetSkillBtnStatus(NORMAL_SUFFIX, DIVE_DOWN_STATUS);
    skillCallback = std::move(cb);
    stopSkillCallback = std::move(stop);
}

// Uses one of its two names: a dive button reads only diveStatus, the others only statusSuffix. An
// empty name changes nothing, so a caller can address one kind of button without touching the
// other.
void FireBtn::SetSkillBtnStatus(std::string_view statusSuffix, std::string_view diveStatus) {
    auto* s = bg.get();
    if (!s) {
        // The button's own sprite, looked up once (the refresh asks every step).
        if (!ownSprite_) ownSprite_ = GetComponent<widgets::Sprite>();
        s = ownSprite_.get();
    }
    if (!s) return;
    if (skill == "dive") {
        if (!diveStatus.empty()) s->spriteName = diveStatus;
        return;
    }
    if (statusSuffix.empty()) return;
    // A suffix that is not in the table, as before Init, leaves the picture alone.
    auto it = skillBtnStatusDic.find(statusSuffix);
    if (it != skillBtnStatusDic.end() && s->spriteName != it->second) s->spriteName = it->second;
}

void FireBtn::RefreshSkillBtnStatus(bool canPress) {
    // While the button is held, the periodic refresh must not replace the picture set by the
    // press.
    if (skillPressed) return;
    SetSkillBtnStatus(canPress ? NORMAL_SUFFIX : DISABLE_SUFFIX, "");
}

void FireBtn::RefreshDiveSkillBtnStatus(DiveStatus status) { SetSkillBtnStatus("", DiveSprite(status)); }

void FireBtn::Reset() {
    skillPressed = false;
    if (!skill.empty()) SetSkillBtnStatus(NORMAL_SUFFIX, DIVE_DOWN_STATUS);
}

// Without a callback the press is ignored and the button does not count as held. The held flag is
// set before the callback runs, so a refresh made from inside it already leaves the picture alone.
void FireBtn::procTouchDown(engine::GameObject*) {
    if (!skillCallback) return;
    skillPressed = true;
    skillCallback(skill);
    SetSkillBtnStatus(NORMAL_SUFFIX, "");
}

void FireBtn::procTouchUp(engine::GameObject*) {
    skillPressed = false;
    if (stopSkillCallback) stopSkillCallback(skill);
    // The button looks disabled from the release until the next refresh finds the skill usable. A
    // dive button keeps its picture, because the dive name passed here is empty.
    SetSkillBtnStatus(DISABLE_SUFFIX, "");
}

void FireBtn::Deserialize(const engine::Fields& f) { f.GetRef("bg", bg); }

// --- heat gauge ----------------------------------------------------------------------

int SubGunPower::Tiles(int maxPower, float interval) {
    // The negated test also catches a NaN interval, besides zero and negative ones.
    if (!(interval > 0.0f)) return 1;
    // With an interval of 20, a maximum of 100 gives 5 cells, and 50 gives 2.5, which rounds to 2.
    return static_cast<int>(std::nearbyint(static_cast<float>(maxPower) / interval));
}

// Below the peace share the tint is one flat colour; above it, it runs linearly from warning to
// overheat. With peace 0.6, a fill of 0.8 gives t = 0.2 / 0.4 = 0.5, halfway between the two.
engine::Color SubGunPower::Tint(float f, float peace) {
    f = std::clamp(f, 0.0f, 1.0f);
    peace = std::clamp(peace, 0.0f, 1.0f);
    if (f < peace) return peaceColor1;
    // A peace share of 1 leaves no span to divide by; only a full bar gets here then, and it takes
    // the overheat colour.
    const float t = peace < 1.0f ? (f - peace) / (1.0f - peace) : 1.0f;
    const engine::Color a = warningColor1, b = overheatColor1;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Binding also rewinds the gun model itself, not just the bar, so calling this in mid-battle wipes
// the gun's heat and firing state. The gun is held weakly; with a null or expired one, Update does
// nothing.
void SubGunPower::SetSubGun(const std::shared_ptr<SubGunObject>& sgo) {
    sgb = sgo;
    fill = targetFill = 0.0f;
    if (!sgo) return;
    // A fresh life for the guns.
    sgo->tempFrame = 0;
    sgo->isFire = false;
    sgo->state = SubGunObject::READY;
    sgo->usePower = 0;
    sgo->stopFire = false;
    sgo->needFire = false;
}

void SubGunPower::Reset() {
    hud::SetAlpha(powerBorder, 0.0f);
    if (auto* c = cd.get()) c->SetFillAmount(0.0f);
    if (auto* o = overHeat.get()) o->SetEnabled(false);
}

void SubGunPower::Update() {
    auto model = sgb.lock();
    auto* bar = cd.get();
    if (!model || !bar) return;
    const int maxPower = model->GetMaxPower();
    if (maxPower <= 0) return;
    bar->cellCount = Tiles(maxPower, PowerInterval);
    // The target is the share of power used, 0 to 1 while use stays within the maximum; fill moves
    // toward it over time.
    targetFill = static_cast<float>(model->GetUsePower()) / static_cast<float>(maxPower);
    if (targetFill <= 0.0f) {
        hud::SetAlpha(powerBorder, 0.0f);
        return;
    }
    hud::SetAlpha(powerBorder, 1.0f);
    isCoolDown = model->state == SubGunObject::COOLDOWN || model->stopFire;
    const float mp = static_cast<float>(maxPower);
    float c;
    // The rate is in bar shares per second: positive while firing, zero or negative otherwise. For
    // example, expend 2, fireDT 0.5 and a maximum of 100 give (2 / 0.5 + 2) / 100 = 0.06. A zero
    // interval drops the division and leaves the plain amount.
    if (model->state == SubGunObject::FIREING) {
        const float e = static_cast<float>(model->expend);
        c = (model->fireDT > 0.0f ? e / model->fireDT + e : e) / mp;
    } else {
        const float r = static_cast<float>(model->rePower);
        c = -std::fabs((model->rePowerDT > 0.0f ? r / model->rePowerDT + r : r) / mp);
    }
    speed = c;
    fill += c * engine::Time::deltaTime();
    // The sign of the rate picks the side on which the target stops the bar, so a long frame
    // cannot carry a rising fill above it or a falling one below it.
    if (c > 0.0f) fill = std::clamp(fill, 0.0f, targetFill);
    else fill = std::clamp(fill, targetFill, mp);
    bar->applyGradient = true;
    if (isCoolDown) {
        if (auto* o = overHeat.get()) o->SetEnabled(true);
        bar->gradientTop = overHeatColor0;
        bar->gradientBottom = overheatColor1;
        bar->SetFillAmount(fill);
        // isCooling is a latch: the sound plays on the first overheated update and not again until
        // an update gets past this branch and clears it.
        if (!isCooling) {
            hud::PlaySE("overHeat");
            isCooling = true;
        }
        return;
    }
    isCooling = false;
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (auto* o = overHeat.get()) o->SetEnabled(false);
    const engine::Color t = Tint(fill, peaceArea);
    // Tint returns an alpha of 1, so the bar's own alpha is carried over by hand.
    bar->color = {t.r, t.g, t.b, bar->color.a};
    bar->SetFillAmount(fill);
}

void SubGunPower::Deserialize(const engine::Fields& f) {
    f.GetRef("cd", cd);
    f.GetRef("powerBorder", powerBorder);
    f.GetRef("overHeat", overHeat);
    f.Get("peaceArea", peaceArea);
    f.Get("PowerInterval", PowerInterval);
}

// --- cool-down icon ------------------------------------------------------------------

std::string GunsCoolDown::IconName(const std::string& type, bool flipFlag, bool& mirrored) {
    mirrored = false;
    // These types share one picture and ignore the flip flag; other types use their own name as
    // the icon name and may be mirrored.
    if (type == "ap" || type == "burn") return "cannon";
    if (type == "plane") return "ft";
    mirrored = flipFlag;
    return type;
}

// Each look is the icon name plus a suffix, so "cannon" needs the sprites cannon_empty, cannon_cd
// and cannon_ready. A scale of -1 on both x and y amounts to a half turn in the plane.
void GunsCoolDown::SetName(const std::string& name, bool flip) {
    iconName = name;
    auto set = [&](widgets::Sprite* s, const std::string& sprite) {
        if (!s) return;
        s->spriteName = sprite;
        s->MakePixelPerfect();
        if (flip) s->transform().SetLocalScale({-1, -1, 1});
    };
    if (auto* own = GetComponent<widgets::Sprite>()) {
        own->spriteName = name + "_empty";
        if (flip) own->transform().SetLocalScale({-1, -1, 1});
    }
    set(mask.get(), name + "_empty");
    set(FrontDrop.get(), name + "_cd");
    set(fullFx.get(), name + "_cd");
    set(full.get(), name + "_ready");
}

void GunsCoolDown::Init(CannonObject* cannon, engine::GameObject* sight, engine::GameObject* leftSight,
                        engine::GameObject* rightSight) {
    // The main sight is replaced even by null, while a null side sight keeps the one held before.
    gunSight = sight;
    if (leftSight) leftSightBorder = leftSight;
    if (rightSight) rightSightBorder = rightSight;
    if (!cannon) {
        // A spacer between gun groups.
        hud::Show(&gameObject(), false);
        return;
    }
    if (auto* m = mask.get()) maskTrans = &m->transform();
    if (auto* f = full.get()) fullTrans = &f->transform();
    if (auto* c = cdTime.get()) cdTrans = &c->transform();
    bool mirrored = false;
    const std::string name = IconName(cannon->GetGunType(), cannon->GetProperty().flip, mirrored);
    SetName(name, mirrored);
    // Starting as "not cooling" means a gun that is ready on the first refresh sets off no burst.
    lastCd = false;
}

void GunsCoolDown::Refresh(CannonObject* cannon) {
    if (!cannon) return;
    const bool cd = cannon->CD();
    // The empty and ready looks are set once to where they end: a gun that
    // may not fire shows the empty look, with no switch off and on each frame.
    const bool ready = !cd && cannon->IsAllowFire();
    if (cd) {
        hud::Show(mask, true);
        hud::Show(cdTime, true);
        hud::Show(full, false);
        if (auto* f = FrontDrop.get()) f->SetFillAmount(cannon->GetCdScale());
        if (auto* t = cdTime.get()) {
            const std::string secs = std::to_string(cannon->GetRemaingTime());
            if (t->text() != secs) t->SetTextRaw(secs);
        }
        if (cannon->IsDead()) hud::Show(deadIcon, true);
        if (!lastCd) {
            hud::Show(tweenAlpha.get(), true);
            lastCd = true;
        }
        return;
    }
    // Runs once, on the first refresh after cooling ends: the blinking stops, the front returns to
    // full alpha, and a copy of the icon springs in size while it fades out. The copy's scale is
    // put back to 1 first, so one burst does not start from where the last one ended.
    if (lastCd) {
        hud::Show(tweenAlpha.get(), false);
        hud::SetAlpha(FrontDrop, 1.0f);
        if (auto* fx = fullFx.get()) {
            engine::GameObject* g = &fx->gameObject();
            hud::Show(g, true);
            g->transform().SetLocalScale({1, 1, 1});
            // The end callback asks this reference again, since the object may be gone when the
            // spring finishes.
            engine::Ref<engine::GameObject> weak(g);
            NSpringScale::Begin(g, 1.0f, {2, 2, 2}, [weak] { hud::Show(weak.get(), false); }, TweenType::SpringBackEaseIn);
            NSpringAlpha::Begin(g, 1.0f, 1.0f, 0.0f, 0.0f, TweenType::Linear);
        }
        lastCd = false;
    }
    hud::Show(deadIcon, false);
    if (auto* f = FrontDrop.get()) f->SetFillAmount(1.0f);
    hud::Show(mask, !ready);
    hud::Show(cdTime, false);
    hud::Show(full, ready);
}

// An icon that was given no sight answers false, however ready its gun is.
bool GunsCoolDown::isAllowTorpedo(CannonObject* cannon) const {
    return gunSight && cannon && cannon->IsAllowFire() && !cannon->CD();
}

// Hides only the sights; the icon's looks and lastCd stay as they are. Without a main sight the
// side ones are left untouched too.
void GunsCoolDown::Reset() {
    if (!gunSight) return;
    hud::Show(gunSight.get(), false);
    hud::Show(leftSightBorder.get(), false);
    hud::Show(rightSightBorder.get(), false);
}

void GunsCoolDown::Deserialize(const engine::Fields& f) {
    f.GetRef("mask", mask);
    f.GetRef("full", full);
    f.GetRef("FrontDrop", FrontDrop);
    f.GetRef("cdTime", cdTime);
    f.GetRef("tweenAlpha", tweenAlpha);
    f.GetRef("fullFx", fullFx);
    f.GetRef("deadIcon", deadIcon);
}
