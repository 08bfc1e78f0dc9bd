#include "battle/hud/DangerUI.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/HudCommon.h"
#include "core/GameConfig.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "proto/all_msg.pb.h"
#include "ui/NSpringTween.h"
#include "widgets/All.h"

namespace {
engine::Color Blend(engine::Color a, engine::Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

void SetScale(widgets::Widget* w, float s) {
    if (w) w->transform().SetLocalScale({s, s, s});
}
void SetRgb(widgets::Widget* w, engine::Color c) {
    if (!w) return;
    w->color.r = c.r;
    w->color.g = c.g;
    w->color.b = c.b;
}
}  // namespace

// --- lock frame ------------------------------------------------------------------

float TargetFrameUI::Pulse(float count, float time, bool dir) {
    const float t = time > 0.0f ? std::clamp(count / time, 0.0f, 1.0f) : 1.0f;
    return dir ? t : 1.0f - t;
}

float TargetFrameUI::TrueLerp(float pulse) {
    const float area = GameConfig::forecastTargetArea;
    if (pulse > area) return 1.0f;
    return area > 0.0f ? pulse / area : 1.0f;
}

float TargetFrameUI::tweenLerp() const { return Pulse(tweenCount, tweenTime, tweenDir); }
float TargetFrameUI::GetTrueLerp() const { return TrueLerp(tweenLerp()); }

engine::Color TargetFrameUI::FrameColor() const {
    const widgets::Sprite* s = anim.get();
    return s ? s->color : LockFrame::FrameColor();
}

void TargetFrameUI::Init() {
    if (auto* r = widgets::Root::Find(&gameObject())) go = &r->gameObject();
    if (go) cam = go->GetComponentInChildren<engine::Camera>(true);
}

void TargetFrameUI::SetPosition(engine::Vector3 scrPos) {
    // Through the UI camera under the root, else the UI's own view of the screen.
    if (auto* c = cam.get()) {
        const engine::Vector3 w = c->ScreenToWorldPoint({scrPos.x, scrPos.y, c->nearClipPlane});
        transform().SetPosition({w.x, w.y, 0.0f});
        return;
    }
    transform().SetPosition(widgets::EventSystem::ScreenToWorld({scrPos.x, scrPos.y}));
}

void TargetFrameUI::FindTarget(bool) {
    if (lockShip) return;
    lockShip = true;
    if (auto* a = anim.get()) SetRgb(a, tempC);
}

void TargetFrameUI::LostTarget() {
    if (auto* a = anim.get()) SetRgb(a, kWhite);
    lockShip = false;
}

void TargetFrameUI::ResetTargetFrame() {
    if (auto* a = anim.get()) {
        SetScale(a, 1.0f);
        SetRgb(a, kWhite);
    }
    hud::Show(highLight, false);
    lockShip = false;
    if (auto* c = center.get()) {
        // Running hit-mark tweens end now.
        NSpringScale::Begin(&c->gameObject(), 0.0f, {1, 1, 1}, TweenType::Linear);
        NSpringAlpha::Begin(&c->gameObject(), 0.0f, 0.0f, TweenType::Linear);
        c->SetAlpha(0.0f);
        SetScale(c, 1.0f);
    }
}

void TargetFrameUI::TargetEnemy(int gunType, bool criticHit) {
    auto* c = center.get();
    if (!c) return;
    switch (gunType) {
        case all_msg::GUN_HE_CANNON: c->spriteName = "CriticHitMark"; break;
        case all_msg::GUN_TORPEDO: c->spriteName = "TorpedoHitMark"; break;
        case all_msg::GUN_PLANE: c->spriteName = "FighterHitMark"; break;
        default: c->spriteName = "NormalHitMark"; break;
    }
    SetRgb(c, criticHit ? kRed : kWhite);
    c->SetAlpha(1.0f);
    SetScale(c, 1.0f);
    NSpringScale::Begin(&c->gameObject(), targetedTime, {0.5f, 0.5f, 0.5f}, TweenType::SpringBackEaseOut);
    NSpringAlpha::Begin(&c->gameObject(), targetedDisTime, 0.0f, targetedTime, TweenType::EaseIn);
}

void TargetFrameUI::Update() {
    const float dt = engine::Time::deltaTime();
    tweenCount += dt;
    if (tweenTime > 0.0f && tweenCount >= tweenTime) {
        const float k = std::floor(tweenCount / tweenTime);
        if (static_cast<long long>(k) % 2 == 1) tweenDir = !tweenDir;
        tweenCount -= k * tweenTime;
    }
    auto* a = anim.get();
    if (!lockShip) {
        SetScale(a, 1.0f);
        hud::Show(highLight, false);
        return;
    }
    const float p = GetTrueLerp();
    SetScale(a, p + 1.5f * (1.0f - p));
    SetRgb(a, Blend(tempC, kRed, p));
    if (p >= 1.0f) {
        hud::Show(highLight, true);
        SetRgb(highLight.get(), kRed);
    } else {
        hud::Show(highLight, false);
    }
}

void TargetFrameUI::Deserialize(const engine::Fields& f) {
    f.GetRef("anim", anim);
    f.GetRef("highLight", highLight);
    f.GetRef("center", center);
    f.Get("targetedTime", targetedTime);
    f.Get("targetedDisTime", targetedDisTime);
    f.Get("tweenTime", tweenTime);
}

// --- threat ring -------------------------------------------------------------------

TorpedoWarning::Sector TorpedoWarning::SectorOf(float a) {
    const float m = std::fabs(a);
    if (m < 22.5f) return FRONT;
    if (m > 157.5f) return BACK;
    if (a < 0.0f) return m < 67.5f ? LEFT_FRONT : (m > 112.5f ? LEFT_BACK : LEFT);
    return m < 67.5f ? RIGHT_FRONT : (m > 112.5f ? RIGHT_BACK : RIGHT);
}

namespace {
// Every sector's drop and icon, in the order of TorpedoWarning::Sector.
using SectorSprite = engine::Ref<widgets::Sprite> TorpedoWarning::*;
constexpr SectorSprite kDrops[TorpedoWarning::SECTORS] = {
    &TorpedoWarning::frontDrop,     &TorpedoWarning::backDrop,      &TorpedoWarning::leftDrop,
    &TorpedoWarning::rightDrop,     &TorpedoWarning::leftFrontDrop, &TorpedoWarning::leftBackDrop,
    &TorpedoWarning::rightFrontDrop, &TorpedoWarning::rightBackDrop};
constexpr SectorSprite kIcons[TorpedoWarning::SECTORS] = {
    &TorpedoWarning::frontIcon,     &TorpedoWarning::backIcon,      &TorpedoWarning::leftIcon,
    &TorpedoWarning::rightIcon,     &TorpedoWarning::leftFrontIcon, &TorpedoWarning::leftBackIcon,
    &TorpedoWarning::rightFrontIcon, &TorpedoWarning::rightBackIcon};
constexpr const char* kSectorNames[TorpedoWarning::SECTORS] = {"front",     "back",     "left",       "right",
                                                               "leftFront", "leftBack", "rightFront", "rightBack"};
}  // namespace

engine::Ref<widgets::Sprite>& TorpedoWarning::Drop(int s) { return this->*kDrops[s]; }
engine::Ref<widgets::Sprite>& TorpedoWarning::Icon(int s) { return this->*kIcons[s]; }

void TorpedoWarning::SetRingAlpha(float a) {
    if (auto* w = torpedoWidget.get()) w->SetAlpha(a);
}

void TorpedoWarning::Mark(const std::vector<float>& angs, const char* icon, bool clearOthers) {
    int count[SECTORS] = {};
    for (float a : angs)
        if (std::isfinite(a)) ++count[SectorOf(a)];
    for (int i = 0; i < SECTORS; ++i) {
        if (count[i] == 0) {
            if (clearOthers)
                if (auto* d = Drop(i).get()) d->SetAlpha(0.0f);
            continue;
        }
        if (auto* d = Drop(i).get()) d->SetAlpha(std::clamp(static_cast<float>(count[i]) / static_cast<float>(std::max(1, highDangerNum)), 0.0f, 1.0f));
        if (auto* ic = Icon(i).get()) {
            ic->spriteName = icon;
            if (i == FRONT) ic->MakePixelPerfect();
        }
    }
}

void TorpedoWarning::RefreshTorpedoWarning(const std::vector<float>& warningAngs) {
    if (warningAngs.empty()) {
        for (int i = 0; i < SECTORS; ++i)
            if (auto* d = Drop(i).get()) d->SetAlpha(0.0f);
        return;
    }
    if (warningAction) warningAction("HINT_TORHINT", false);
    Mark(warningAngs, torpedoIconName, true);
}

void TorpedoWarning::RefreshPlaneWarning(const std::vector<float>& planeAngs) {
    if (planeAngs.empty()) return;
    Mark(planeAngs, planeIconName, false);
}

void TorpedoWarning::Deserialize(const engine::Fields& f) {
    f.Get("highDangerNum", highDangerNum);
    f.GetRef("torpedoWidget", torpedoWidget);
    for (int i = 0; i < SECTORS; ++i) {
        f.GetRef(std::string(kSectorNames[i]) + "Drop", Drop(i));
        f.GetRef(std::string(kSectorNames[i]) + "Icon", Icon(i));
    }
}

// --- hit and terrain warnings --------------------------------------------------------

void ShowDanger::Show(float ang, float hpLerp, int) {
    if (auto* a = alpha.get()) {
        a->color.r = 253.0f / 255.0f;
        a->color.g = 81.0f / 255.0f;
        a->color.b = 81.0f / 255.0f;
        if (a->alpha() > hpLerp)
            NSpringAlpha::BeginBack(&a->gameObject(), 1.0f, hpLerp, 1.0f, 1.0f, 1.0f, TweenType::EaseOut);
        else
            NSpringAlpha::Begin(&a->gameObject(), 1.0f, 1.0f, 2.0f, TweenType::EaseIn);
    }
    if (auto* ar = arrow.get()) {
        ar->transform().SetEulerAngles({0.0f, 0.0f, ang});
        // In over 0.5 s, stays 1 s, out over 1 s.
        NSpringAlpha::BeginBack(&ar->gameObject(), 0.5f, 1.0f, 1.0f, 0.0f, 1.0f, TweenType::EaseInOut);
    }
}

void ShowDanger::ShowDark() {
    auto* a = alpha.get();
    if (!a) return;
    a->color.r = a->color.g = a->color.b = 0.0f;
    NSpringAlpha::BeginBack(&a->gameObject(), 1.0f, 0.03f, 1.0f, 1.0f, 1.0f, TweenType::EaseOut);
}

void ShowDanger::ShowTerrainArrow(float ang) {
    auto* t = teArrow.get();
    if (!t) return;
    NSpringAlpha::Begin(&t->gameObject(), 0.5f, 1.0f, TweenType::Linear);
    t->transform().SetEulerAngles({0.0f, 0.0f, ang});
    if (auto* ic = teIcon.get()) ic->transform().SetLocalEulerAngles({0.0f, 0.0f, -t->transform().localEulerAngles().z});
}

void ShowDanger::CloseTerrainArrow() {
    if (auto* t = teArrow.get()) NSpringAlpha::Begin(&t->gameObject(), 0.2f, 0.0f, TweenType::Linear);
}

void ShowDanger::Deserialize(const engine::Fields& f) {
    f.GetRef("alpha", alpha);
    f.GetRef("arrow", arrow);
    f.GetRef("teArrow", teArrow);
    f.GetRef("teIcon", teIcon);
}

// --- damage number -------------------------------------------------------------------

void ShowDangerNumUI::Init(int n, engine::Vector2 pos) {
    hud::Show(&gameObject(), true);
    auto* l = dangerNum.get();
    if (!l) return;
    l->SetTextRaw(std::to_string(n));
    l->transform().SetPosition(widgets::EventSystem::ScreenToWorld(pos));
    l->transform().SetLocalScale({0, 0, 0});
}

void ShowDangerNumUI::Dis() {
    if (auto* t = ta.get()) {
        t->duration = 2.0f;
        t->PlayForward();
    } else if (auto* l = dangerNum.get()) {
        NSpringAlpha::Begin(&l->gameObject(), 2.0f, 0.0f, TweenType::Linear);
    }
}

void ShowDangerNumUI::FixedUpdate() {
    tempTime += engine::Time::fixedDeltaTime();
    if (tempTime >= 0.5f) {
        tempTime = 0.0f;
        offsetHight = 0.0f;
    }
}

void ShowDangerNumUI::Deserialize(const engine::Fields& f) {
    f.GetRef("dangerNum", dangerNum);
    f.GetRef("ta", ta);
}
