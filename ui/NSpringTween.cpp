/*
 * Moves an object's alpha, position, scale or sprite size from its value at the start to a
 * destination, one step per LateUpdate. A static start takes the tween component already on the
 * object, or adds one, fills in the from and to values and the time, sets the curve and calls
 * Play, so a new start takes over a running tween. LateUpdate then calls the subclass's Tick,
 * which gets a curve value through Advance or StepCurve and writes from + (to - from) * value.
 * Play state is cleared before an end callback runs, because that callback may restart the same
 * component.
 */
#include "ui/NSpringTween.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::GameObject;
using engine::Vector3;
using widgets::Keyframe;

// In these tables 0 stands for the from value and 1 for the destination, and key times run from 0
// to 1 whatever the tween's real duration.
const std::vector<Keyframe> NSpringTween::linearLine{{0, 0, 0, 1}, {1, 1, 1, 0}};        // t
const std::vector<Keyframe> NSpringTween::easeinLine{{0, 0, 0, 0}, {1, 1, 2, 0}};        // t^2
const std::vector<Keyframe> NSpringTween::easeoutLine{{0, 0, 0, 2}, {1, 1, 0, 0}};       // 2t - t^2
const std::vector<Keyframe> NSpringTween::easeinoutLine{{0, 0, 0, 0}, {1, 1, 0, 0}};     // 3t^2 - 2t^3
// The keys overshoot and settle: going from 0 to 100, the property is at 110 after 70% of the
// time, at 95 after 85%, and ends on 100.
const std::vector<Keyframe> NSpringTween::springLine{{0, 0}, {0.7f, 1.1f}, {0.85f, 0.95f}, {1, 1}};
// The three springback curves end at 0, so the property finishes back on its from value, not on
// the destination. With this one, from 0 to 100 gives about 9.4 at a quarter of the time, 0 at
// half, -9.4 at three quarters and 0 at the end.
const std::vector<Keyframe> NSpringTween::springbackLine{{0, 0, 0, 1}, {1, 0, 1, 0}};    // 2t^3 - 3t^2 + t
const std::vector<Keyframe> NSpringTween::springbackeaseinLine{{0, 0, 0, 1}, {1, 0, 2, 0}};   // 3t^3 - 4t^2 + t
const std::vector<Keyframe> NSpringTween::springbackeaseoutLine{{0, 0, 0, 2}, {1, 0, 1, 0}};  // 3t^3 - 5t^2 + 2t

// A type outside 0 to 7, such as None (8), gets the linear table here.
const std::vector<Keyframe>& NSpringTween::Keys(TweenType type) {
    static const std::vector<Keyframe>* const tables[8] = {&linearLine,     &easeinLine,           &easeoutLine,
                                                           &easeinoutLine,  &springLine,           &springbackLine,
                                                           &springbackeaseinLine, &springbackeaseoutLine};
    const int i = static_cast<int>(type);
    return *tables[(i >= 0 && i < 8) ? i : 0];
}

NSpringTween::NSpringTween() : curve(Keys(TweenType::Linear)) {}

// Unlike Keys, this ignores a type outside 0 to 7 and leaves the curve alone. Passing None
// therefore keeps the curve of the previous start on a reused component, or the constructor's
// linear one on a new component.
void NSpringTween::SetTweenType(TweenType type) {
    const int i = static_cast<int>(type);
    if (i >= 0 && i < 8) curve = widgets::AnimationCurve(Keys(type));
}

// Restarts the clock and the delay clock but leaves isDelay as it is, so a delay set before the
// call applies to this run. SetLoopIdle(false) must be here because LateUpdate idles a stopped
// tween.
void NSpringTween::Play() {
    SetLoopIdle(false);
    count = 0;
    isPlay = true;
    delayCount = 0;
}

// A target already set by a static start is kept; a component without one works on its own object.
void NSpringTween::Start() {
    if (!target) target = &gameObject();
    if (playOnStart) Play();
}

void NSpringTween::LateUpdate() {
    // Ended or never started: out of the frame loop until it plays again.
    if (!isPlay) {
        SetLoopIdle(true);
        return;
    }
    // The followed object is gone, so this tween's object goes too. The test needs followDestroy,
    // since an empty followObj alone just means that nothing is followed.
    if (followDestroy && !followObj) {
        isPlay = false;
        engine::Destroy(&gameObject());
        return;
    }
    Tick();
}

// With time 0.5 and frames of 0.2 s, the count runs 0.2, 0.4, 0.6 and the curve is read at 0.4,
// 0.8 and then exactly 1, so the last step lands on the curve's end however uneven the frames are.
// A time of 0 ends on the first step and never reaches the division.
float NSpringTween::StepCurve(bool& ended) {
    count += engine::Time::deltaTime();
    if (count < time) {
        ended = false;
        return curve.Evaluate(count / time);
    }
    // Cleared before the caller runs its callback or return leg, so that a Play made from there is
    // not undone.
    isPlay = false;
    ended = true;
    return curve.Evaluate(1);
}

// The frame that uses up the delay still yields no value, and its surplus time is dropped. With a
// delay of 0.25 and frames of 0.1 s, the third frame clears isDelay and the fourth takes the first
// step. A delay of 0 therefore still costs one frame.
bool NSpringTween::Advance(float& value, bool& ended) {
    if (isDelay) {
        delayCount += engine::Time::deltaTime();
        if (delayCount >= delay) isDelay = false;
        return false;
    }
    if (!isPlay) return false;
    value = StepCurve(ended);
    return true;
}

static void SetDelay(NSpringTween* t, float d) {
    t->delay = d;
    t->isDelay = true;
}

// A null delay means that none was asked for and leaves the delay fields untouched. Play comes
// last because it resets delayCount, which makes a restarted tween wait its full delay.
void NSpringTween::Launch(TweenType type, const float* delay) {
    if (delay) SetDelay(this, *delay);
    SetTweenType(type);
    Play();
}

void NSpringTween::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- alpha of a widget or a panel --------------------------------------------------

template <class Self, class View>
View* NSpringFade<Self, View>::view() {
    // The view is fetched again through target when the stored ref is empty; the result is null if
    // the target or its component is missing.
    if (!view_ && target) view_ = target->template GetComponent<View>();
    return view_.get();
}

// Returns null and starts nothing when the target is not alive or has no such view, so callers
// must check before using the result.
template <class Self, class View>
Self* NSpringFade<Self, View>::Start(GameObject* target, float time, const float* src, float dest, const float* delay,
                                     std::function<void()> cb, TweenType type) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* v = target->GetComponent<View>();
    if (!v) return nullptr;
    Self* t = Attach<Self>(target);
    t->time = time;
    t->target = target;
    t->view_ = v;
    // The starting alpha is read now, not after the delay, so a change made to the alpha during
    // the wait is overwritten by the first step.
    t->from = src ? *src : v->alpha();
    t->to = dest;
    // NSpringAlpha has an endCb and NSpringAlphaPanel has none, so for panels this line compiles
    // away. Assigning an empty cb matters too, as it drops the callback of an earlier start on the
    // same component.
    if constexpr (requires { t->endCb; }) t->endCb = std::move(cb);
    // Cleared for a component reused after TempBegin; the TempBegin forms set it again after this
    // returns.
    t->destroyGo = false;
    t->Launch(type, delay);
    return t;
}

template <class Self, class View>
Self* NSpringFade<Self, View>::Begin(GameObject* g, float time, float dest, TweenType type) {
    return Start(g, time, nullptr, dest, nullptr, nullptr, type);
}
template <class Self, class View>
Self* NSpringFade<Self, View>::Begin(GameObject* g, float time, float dest, float delay, TweenType type) {
    return Start(g, time, nullptr, dest, &delay, nullptr, type);
}
template <class Self, class View>
Self* NSpringFade<Self, View>::Begin(GameObject* g, float time, float src, float dest, float delay, TweenType type) {
    return Start(g, time, &src, dest, &delay, nullptr, type);
}
template <class Self, class View>
Self* NSpringFade<Self, View>::BeginBack(GameObject* g, float time, float dest, float backDelay, float backDest,
                                         float backTime, TweenType type) {
    return BeginBack(g, time, dest, 0.0f, backDelay, backDest, backTime, type);
}
// Time 0.3, dest 1, delay 0.1, backDelay 2, backDest 0 and backTime 0.5 give a wait of 0.1 s, a
// fade to 1 over 0.3 s, a hold of 2 s and a fade to 0 over 0.5 s, apart from frame rounding.
template <class Self, class View>
Self* NSpringFade<Self, View>::BeginBack(GameObject* g, float time, float dest, float delay, float backDelay,
                                         float backDest, float backTime, TweenType type) {
    Self* t = Start(g, time, nullptr, dest, &delay, nullptr, type);
    if (!t) return nullptr;
    t->backDelay = backDelay;
    t->backTime = backTime;
    t->backDest = backDest;
    t->isBackDelay = true;
    return t;
}
template <class Self, class View>
Self* NSpringFade<Self, View>::TempBegin(GameObject* g, float time, float dest, TweenType type) {
    Self* t = Begin(g, time, dest, type);
    if (t) t->destroyGo = true;
    return t;
}
template <class Self, class View>
Self* NSpringFade<Self, View>::TempBegin(GameObject* g, float time, float dest, float delay, TweenType type) {
    Self* t = Begin(g, time, dest, delay, type);
    if (t) t->destroyGo = true;
    return t;
}
template <class Self, class View>
Self* NSpringFade<Self, View>::TempBegin(GameObject* g, float time, float src, float dest, float delay, TweenType type) {
    Self* t = Begin(g, time, src, dest, delay, type);
    if (t) t->destroyGo = true;
    return t;
}

// Value can leave the range 0 to 1 on the spring curves, and SetAlpha then receives the overshoot:
// a Spring fade from 0 to 1 passes 1.1.
template <class Self, class View>
bool NSpringFade<Self, View>::Fade(View* v) {
    float value = 0;
    bool ended = false;
    if (!Advance(value, ended)) return false;
    v->SetAlpha(from + (to - from) * value);
    if (!ended) return false;
    if (isBackDelay) {
        // Must be cleared before Begin, or the return leg would schedule another one at its end.
        // Begin reuses this component and resets destroyGo and any endCb, so the Tick that called
        // Fade neither runs a callback nor destroys the object at the turn.
        isBackDelay = false;
        Self::Begin(&v->gameObject(), backTime, backDest, backDelay, TweenType::EaseIn);
    }
    return true;
}

// The template bodies live in this .cpp, so a fade for another view type needs its own
// instantiation here.
template class NSpringFade<NSpringAlpha, widgets::Widget>;
template class NSpringFade<NSpringAlphaPanel, widgets::Panel>;

NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float dest, std::function<void()> cb, TweenType type) {
    return Start(g, time, nullptr, dest, nullptr, std::move(cb), type);
}
NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float dest, float delay, std::function<void()> cb, TweenType type) {
    return Start(g, time, nullptr, dest, &delay, std::move(cb), type);
}

void NSpringAlpha::Tick() {
    widgets::Widget* w = view();
    if (!w) return;
    // The callback may destroy this component, so the ref is checked before any member is read
    // again.
    engine::Ref<NSpringAlpha> self(this);
    if (!Fade(w)) return;
    // Runs a copy, because the callback may start a new fade on this component and replace endCb
    // while it is still executing. Such a start also clears destroyGo, which keeps the object
    // alive below.
    if (auto cb = endCb) cb();
    if (self && destroyGo) engine::Destroy(&gameObject());
}

void NSpringAlphaPanel::Tick() {
    widgets::Panel* p = view();
    if (!p) return;
    // Turns the target on from the first frame that writes an alpha, not during the delay, and
    // again on every playing frame. Fade runs afterwards since it can clear isPlay.
    if (!isDelay && isPlay && target) target->SetActive(true);
    if (Fade(p) && destroyGo) engine::Destroy(&gameObject());
}

// --- position ----------------------------------------------------------------------

NSpringPos* NSpringPos::Start(GameObject* target, float time, Vector3 dest, bool space, const float* delay,
                              std::function<void()> cb, TweenType type) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* t = Attach<NSpringPos>(target);
    t->time = time;
    t->target = target;
    t->worldSpace = space;
    // Read in the same space as dest, since Tick interpolates between the two and writes the
    // result back in that space.
    t->from = space ? target->transform().position() : target->transform().localPosition();
    t->to = dest;
    t->endCb = std::move(cb);
    t->Launch(type, delay);
    return t;
}

// Call it on a tween that has just been started; null passes through. Without a follow object
// followDestroy must be false, or LateUpdate would take the empty ref for a destroyed object.
NSpringPos* NSpringPos::Temporary(NSpringPos* t, GameObject* follow) {
    if (!t) return nullptr;
    t->destroyGo = true;
    t->followDestroy = follow != nullptr;
    t->followObj = follow;
    return t;
}

NSpringPos* NSpringPos::Begin(GameObject* g, float time, Vector3 dest, TweenType type, bool space) {
    return Start(g, time, dest, space, nullptr, nullptr, type);
}
NSpringPos* NSpringPos::Begin(GameObject* g, float time, Vector3 dest, float delay, std::function<void()> cb,
                              TweenType type, bool space) {
    // Here a delay of 0 or less counts as none, which spares the extra frame that the alpha and
    // scale forms spend on a zero delay.
    return Start(g, time, dest, space, delay > 0 ? &delay : nullptr, std::move(cb), type);
}
NSpringPos* NSpringPos::Begin(GameObject* g, float time, Vector3 dest, float delay, TweenType type, bool space) {
    return Begin(g, time, dest, delay, std::function<void()>(), type, space);
}
NSpringPos* NSpringPos::TempBegin(GameObject* g, float time, Vector3 dest, TweenType type, bool space, GameObject* follow) {
    return Temporary(Begin(g, time, dest, type, space), follow);
}
NSpringPos* NSpringPos::TempBegin(GameObject* g, float time, Vector3 dest, float delay, std::function<void()> cb,
                                  TweenType type, bool space, GameObject* follow) {
    return Temporary(Begin(g, time, dest, delay, std::move(cb), type, space), follow);
}

void NSpringPos::Tick() {
    if (!target) return;
    float v = 0;
    bool ended = false;
    if (!Advance(v, ended)) return;
    const Vector3 p = from + (to - from) * v;
    if (worldSpace) target->transform().SetPosition(p);
    else target->transform().SetLocalPosition(p);
    if (!ended) return;
    // Both refs are taken before the callback, which may destroy the component or its target. The
    // self check has to come before destroyGo is read.
    engine::Ref<NSpringPos> self(this);
    engine::Ref<GameObject> tgt = target;
    if (auto cb = endCb) cb();
    if (!self) return;
    // destroyGo takes precedence and ends the whole target; destroyComponent removes just this
    // tween and leaves the object in place.
    if (destroyGo) {
        if (tgt) engine::Destroy(tgt.get());
    } else if (destroyComponent) {
        engine::Destroy(this);
    }
}

// Visit is a template and so cannot be virtual; this override makes Read see the NSpringPos type,
// and with it worldSpace, from and to.
void NSpringPos::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- scale -------------------------------------------------------------------------

NSpringScale* NSpringScale::Setup(GameObject* target, float time, Vector3 dest) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* t = Attach<NSpringScale>(target);
    t->time = time;
    t->target = target;
    t->from = target->transform().localScale();
    t->to = dest;
    t->destroyGo = false;
    return t;
}

NSpringScale* NSpringScale::Start(GameObject* g, float time, Vector3 dest, const float* delay,
                                  std::function<void()> cb, TweenType type) {
    auto* t = Setup(g, time, dest);
    if (!t) return nullptr;
    t->cb = std::move(cb);
    t->Launch(type, delay);
    return t;
}

NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, TweenType type) {
    return Start(g, time, dest, nullptr, nullptr, type);
}
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, std::function<void()> cb, TweenType type) {
    return Start(g, time, dest, nullptr, std::move(cb), type);
}
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, float delay, std::function<void()> cb, TweenType type) {
    return Start(g, time, dest, &delay, std::move(cb), type);
}
// Keeps the end callback of the start before.
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, float delay, TweenType type) {
    auto* t = Setup(g, time, dest);
    if (t) t->Launch(type, &delay);
    return t;
}
// Keys use time 0 to 1, with value 1 meaning dest, because StepCurve reads the curve at count /
// time. Launch is bypassed since it would set one of the fixed curves by type.
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, std::vector<Keyframe> keys) {
    auto* t = Setup(g, time, dest);
    if (!t) return nullptr;
    t->cb = nullptr;
    t->curve = widgets::AnimationCurve(std::move(keys));
    t->Play();
    return t;
}
NSpringScale* NSpringScale::TempBegin(GameObject* g, float time, Vector3 dest, TweenType type) {
    auto* t = Begin(g, time, dest, type);
    if (t) t->destroyGo = true;
    return t;
}

void NSpringScale::Tick() {
    if (!target) return;
    float v = 0;
    bool ended = false;
    if (!Advance(v, ended)) return;
    target->transform().SetLocalScale(from + (to - from) * v);
    if (!ended) return;
    engine::Ref<NSpringScale> self(this);
    engine::Ref<GameObject> tgt = target;
    // Calls a copy, as cb may be replaced from within. If the callback starts a new scale tween
    // here, Setup clears destroyGo and the target survives the next line.
    if (auto c = cb) c();
    if (self && destroyGo && tgt) engine::Destroy(tgt.get());
}

// --- sprite size -------------------------------------------------------------------

NSpringSpriteHeight* NSpringSpriteHeight::Begin(GameObject* g, float time, int dest, TweenType type) {
    if (!engine::IsAlive(g)) return nullptr;
    auto* s = g->GetComponent<widgets::Sprite>();
    if (!s) return nullptr;
    auto* t = Attach<NSpringSpriteHeight>(g);
    t->time = time;
    t->target = g;
    t->sprite_ = s;
    t->from = s->height;
    t->to = dest;
    t->SetTweenType(type);
    t->Play();
    return t;
}

// Calls StepCurve directly, so the delay fields have no effect on this tween. A missing sprite is
// looked up again on the next frame while the tween stays in play.
void NSpringSpriteHeight::Tick() {
    if (!sprite_ && target) sprite_ = target->GetComponent<widgets::Sprite>();
    widgets::Sprite* s = sprite_.get();
    if (!s || !isPlay) return;
    bool ended = false;
    const float v = StepCurve(ended);
    // The cast cuts off the fraction: from 10 to 21 at value 0.5 gives 15.5 and a height of 15. At
    // value 1 the height is exactly the destination.
    s->height = static_cast<int>(static_cast<float>(from) + v * static_cast<float>(to - from));
}

NSpringSpriteSize* NSpringSpriteSize::Begin(GameObject* g, float time, engine::Vector2 dest, TweenType type) {
    if (!engine::IsAlive(g)) return nullptr;
    auto* s = g->GetComponent<widgets::Sprite>();
    if (!s) return nullptr;
    auto* t = Attach<NSpringSpriteSize>(g);
    t->time = time;
    t->target = g;
    t->from = {static_cast<float>(s->width), static_cast<float>(s->height)};
    t->to = dest;
    t->SetTweenType(type);
    t->Play();
    return t;
}

// With no sprite the tween stops for good until the next Play, unlike the height tween, which
// keeps trying. StepCurve clears isPlay at the end, so ended needs no handling here.
void NSpringSpriteSize::Tick() {
    widgets::Sprite* s = target ? target->GetComponent<widgets::Sprite>() : nullptr;
    if (!s) {
        isPlay = false;
        return;
    }
    bool ended = false;
    const float v = StepCurve(ended);
    s->width = static_cast<int>(from.x + (to.x - from.x) * v);
    s->height = static_cast<int>(from.y + (to.y - from.y) * v);
}
