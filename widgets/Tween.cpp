/*
 * Runs values over time on a factor between 0 and 1. Update advances the factor by the frame's
 * time, Sample passes it through Ease and the optional curve, and OnUpdate of the concrete tween
 * applies the result. sign_ holds the direction, so playing backward walks the same path from 1 to
 * 0. The Begin functions take the object's present state as the start, and a duration of zero or
 * less applies the end at once.
 */
#include "widgets/Tween.h"
#include "widgets/Widget.h"

#include <cmath>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace widgets {

// Joined parabolas: the later ones dip to 0.75, 0.9375 and 0.984375, each shallower than the one
// before, and the last reaches 1 at v = 1.
static float Bounce(float v) {
    if (v < 0.363636f) return 7.5685f * v * v;
    if (v < 0.727272f) {
        v -= 0.545454f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 0.909090f) {
        v -= 0.818181f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 0.9545454f;
    return 7.5625f * v * v + 0.984375f;
}

float Ease(TweenMethod m, float t) {
    constexpr float pi = engine::kPi;
    t = engine::Mathf::Clamp01(t);
    switch (m) {
        case TweenMethod::Linear: return t;
        case TweenMethod::EaseIn: return 1.0f - std::sin(0.5f * pi * (1.0f - t));
        case TweenMethod::EaseOut: return std::sin(0.5f * pi * t);
        // Slow at both ends: t = 0.25 gives about 0.09, and 0.5 stays 0.5.
        case TweenMethod::EaseInOut: return t - std::sin(2.0f * pi * t) / (2.0f * pi);
        case TweenMethod::BounceIn: return Bounce(t);
        case TweenMethod::BounceOut: return 1.0f - Bounce(1.0f - t);
    }
    return t;
}

// Factor change per second, signed by direction: a duration of 0.5 gives 2 forward and -2
// backward.
float Tweener::amountPerDelta() const {
    const float a = duration > 0 ? 1.0f / duration : 1000.0f;
    return a * sign_;
}

void Tweener::Sample(float factor, bool isFinished) {
    const float v = Ease(method, factor);
    OnUpdate(animationCurve.empty() ? v : animationCurve.Evaluate(v), isFinished);
}

void Tweener::Play(bool forward) {
    sign_ = forward ? 1.0f : -1.0f;
    SetEnabled(true);
    Update();
}

void Tweener::Toggle() {
    // Away from the start it turns round where it stands; at factor 0 it can only go forward.
    if (factor_ > 0) sign_ = -sign_;
    else sign_ = 1;
    SetEnabled(true);
}

// The beginning depends on the direction: factor 1 when playing backward. Clearing started_ makes
// the delay run again, and the sample shows the starting state at once. It does not switch the
// tween on.
void Tweener::ResetToBeginning() {
    started_ = false;
    factor_ = sign_ < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

// Makes a reused tween start afresh: earlier callbacks are dropped, and the curve is a straight
// line from 0 to 1. The delay, method and time scale choice are not touched here.
void Tweener::BeginReset(float d) {
    style = TweenStyle::Once;
    animationCurve = AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}});
    onFinished.clear();
    started_ = false;
    duration = d;
    factor_ = 0;
    sign_ = 1;
    SetEnabled(true);
}

void Tweener::Finish() {
    // Switched off before the callbacks, so one of them can start the tween again. They run from a
    // copy because a callback may change onFinished, and self shows when one has destroyed the
    // tween.
    SetEnabled(false);
    const auto copy = onFinished;
    engine::Ref<Tweener> self(this);
    for (const auto& f : copy) {
        if (!self) return;
        if (f) f();
    }
}

void Tweener::Update() {
    if (!enabled()) return;
    float delta = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (!started_) {
        // The first update adds no time, so the tween shows its starting value before it moves.
        delta = 0;
        started_ = true;
        clock_ = 0;
        startTime_ = delay;
    }
    clock_ += delta;
    if (clock_ < startTime_ - 1e-6) return;
    // The part of this frame after the delay counts.
    const float run = static_cast<float>(std::min<double>(delta, clock_ - startTime_));
    factor_ += duration <= 0 ? 1.0f * sign_ : amountPerDelta() * run;
    if (style == TweenStyle::Loop) {
        if (factor_ > 1) factor_ -= std::floor(factor_);
        // Subtracting the floor wraps backward play too: -0.25 becomes 0.75.
        if (factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == TweenStyle::PingPong) {
        if (factor_ > 1) {
            // The overshoot is reflected: 1.25 becomes 0.75, now heading back.
            factor_ = 1 - (factor_ - std::floor(factor_));
            sign_ = -sign_;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            sign_ = -sign_;
        }
    }
    // The small tolerance ends the tween even when the summed steps fall just short of 0 or 1.
    if (style == TweenStyle::Once &&
        (duration <= 0 || (sign_ > 0 && factor_ >= 1 - 1e-5f) || (sign_ < 0 && factor_ <= 1e-5f))) {
        factor_ = engine::Mathf::Clamp01(factor_);
        // The final value is applied before Finish, so callbacks see the object in its end state.
        Sample(factor_, true);
        Finish();
    } else {
        Sample(factor_, false);
    }
}

void Tweener::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- alpha -------------------------------------------------------------------

float TweenAlpha::value() const {
    auto* r = GetComponent<UIRect>();
    return r ? r->alpha() : 1.0f;
}
void TweenAlpha::SetValue(float a) {
    if (auto* r = GetComponent<UIRect>()) r->SetAlpha(a);
}
TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
    auto* t = Tweener::Begin<TweenAlpha>(go, duration);
    if (!t) return nullptr;
    // The present alpha is the start, so a fade begun during another goes on without a jump.
    t->from = t->value();
    t->to = alpha;
    if (duration <= 0) {
        // Applies the end value during this call. Finish is not called on this path.
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

// --- scale -------------------------------------------------------------------

void TweenScale::OnUpdate(float v, bool) { transform().SetLocalScale(from + (to - from) * v); }
TweenScale* TweenScale::Begin(GameObject* go, float duration, Vector3 scale) {
    auto* t = Tweener::Begin<TweenScale>(go, duration);
    if (!t) return nullptr;
    t->from = go->transform().localScale();
    t->to = scale;
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

// --- position ----------------------------------------------------------------

void TweenPosition::OnUpdate(float v, bool) {
    const Vector3 p = from + (to - from) * v;
    if (worldSpace) transform().SetPosition(p);
    else transform().SetLocalPosition(p);
}
TweenPosition* TweenPosition::Begin(GameObject* go, float duration, Vector3 pos, bool world) {
    auto* t = Tweener::Begin<TweenPosition>(go, duration);
    if (!t) return nullptr;
    t->worldSpace = world;
    // Read in the same space that OnUpdate writes, as worldSpace says.
    t->from = world ? go->transform().position() : go->transform().localPosition();
    t->to = pos;
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

// --- colour ------------------------------------------------------------------

void TweenColor::OnUpdate(float v, bool) {
    // An object without a widget is left alone; Begin then starts from a default colour that is
    // never shown.
    if (auto* w = GetComponent<Widget>())
        w->color = {from.r + (to.r - from.r) * v, from.g + (to.g - from.g) * v, from.b + (to.b - from.b) * v,
                    from.a + (to.a - from.a) * v};
}
TweenColor* TweenColor::Begin(GameObject* go, float duration, Color c) {
    auto* t = Tweener::Begin<TweenColor>(go, duration);
    if (!t) return nullptr;
    auto* w = go->GetComponent<Widget>();
    t->from = w ? w->color : Color{};
    t->to = c;
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

}  // namespace widgets
