/*
 * Drives timed changes of alpha, position, scale and sprite size, with one component class for
 * each effect. A static Begin checks the object, attaches the component, records start and end
 * values, picks a curve and calls Play; LateUpdate then calls Tick each frame while isPlay holds.
 * The alpha, position and scale Ticks take their progress from Advance, which owns the delay and
 * the clock, while the two sprite Ticks run the clock themselves. When a run ends, a Tick may
 * start a return leg, call a callback or destroy an object, depending on its class.
 */
#include "lobby/shell/NSpringTween.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::GameObject;
using engine::Vector3;
using widgets::Keyframe;

// Returns a shared table that lives until the program ends. A key is time, value, slope in, slope
// out: EaseIn leaves 0 with slope 0 and reaches 1 with slope 2, which is t^2. The SpringBack rows
// end at value 0, so such a tween finishes where it began: 2t^3 - 3t^2 + t gives about 0.094 at t
// = 0.25, 0 at 0.5 and -0.094 at 0.75.
const std::vector<Keyframe>& NSpringTween::Keys(TweenType type) {
    static const std::vector<Keyframe> tables[8] = {
        {{0, 0, 0, 1}, {1, 1, 1, 0}},                         // Linear: t
        {{0, 0, 0, 0}, {1, 1, 2, 0}},                         // EaseIn: t^2
        {{0, 0, 0, 2}, {1, 1, 0, 0}},                         // EaseOut: 2t - t^2
        {{0, 0, 0, 0}, {1, 1, 0, 0}},                         // EaseInOut: 3t^2 - 2t^3
        {{0, 0}, {0.7f, 1.1f}, {0.85f, 0.95f}, {1, 1}},       // Spring
        {{0, 0, 0, 1}, {1, 0, 1, 0}},                         // SpringBack: 2t^3 - 3t^2 + t
        {{0, 0, 0, 1}, {1, 0, 2, 0}},                         // SpringBackEaseIn: 3t^3 - 4t^2 + t
        {{0, 0, 0, 2}, {1, 0, 1, 0}},                         // SpringBackEaseOut: 3t^3 - 5t^2 + 2t
    };
    const int i = static_cast<int>(type);
    return tables[(i >= 0 && i < 8) ? i : 0];
}

NSpringTween::NSpringTween() : curve(Keys(TweenType::Linear)) {}

// An out-of-range type keeps the curve already set, whereas Keys would turn it into Linear.
void NSpringTween::SetTweenType(TweenType type) {
    const int i = static_cast<int>(type);
    if (i >= 0 && i < 8) curve = widgets::AnimationCurve(Keys(type));
}

// Rewinds both clocks but leaves isDelay alone, so SetDelay may come before Play. A second Play
// after a finished wait moves at once unless isDelay is raised again.
void NSpringTween::Play() {
    count = 0;
    isPlay = true;
    delayCount = 0;
}

void NSpringTween::Start() {
    if (!target) target = &gameObject();
    if (playOnStart) Play();
}

void NSpringTween::LateUpdate() {
    if (!isPlay) return;
    // An empty followObj alone cannot tell a lost object from one never set, hence the flag. Once
    // the followed object is gone, the object holding this component goes too, without a last Tick
    // or an end callback.
    if (followDestroy && !followObj) {
        isPlay = false;
        engine::Destroy(&gameObject());
        return;
    }
    Tick();
}

// Moves the clock by one frame. True means value holds a new sample to apply, and ended marks the
// last one; false means there is nothing to write, and both outputs stay as the caller set them.
bool NSpringTween::Advance(float& value, bool& ended) {
    const float dt = engine::Time::deltaTime();
    if (isDelay) {
        delayCount += dt;
        // The frame that completes the wait yields no value and its surplus is dropped: with delay
        // 0.1 and frames of 0.06 the wait ends at 0.12, and motion counts from 0 on the next
        // frame. A delay of 0 still costs one frame.
        if (delayCount >= delay) isDelay = false;
        return false;
    }
    if (!isPlay) return false;
    count += dt;
    // Dividing only while count is below time means a time of 0 ends on the first step instead of
    // dividing by zero.
    if (count < time) {
        value = curve.Evaluate(count / time);
        ended = false;
    } else {
        // Cleared before the caller runs its end callback, so a Play made from there is not
        // undone. Sampling at exactly 1 lands on the curve's end however far the frame overshot.
        isPlay = false;
        value = curve.Evaluate(1);
        ended = true;
    }
    return true;
}

void NSpringTween::Deserialize(const engine::Fields& f) {
    f.GetRef("target", target);
    f.Get("playOnStart", playOnStart);
    f.Get("time", time);
    f.Get("delay", delay);
    f.Get("isDelay", isDelay);
    f.Get("destroyComponent", destroyComponent);
    f.Get("destroyGo", destroyGo);
    int type = -1;
    if (f.Get("tweenType", type)) SetTweenType(static_cast<TweenType>(type));
}

// --- alpha of a widget -----------------------------------------------------------

widgets::Widget* NSpringAlpha::widget() {
    // Looked up on first use and kept, which also serves components that never went through Setup.
    if (!widget_ && target) widget_ = target->GetComponent<widgets::Widget>();
    return widget_.get();
}

// src is a pointer so that null can mean "start from the present alpha" while 0 stays a valid
// start. Both checks come before Attach, so a target that fails them gets no component, and the
// Begin forms pass the null on.
NSpringAlpha* NSpringAlpha::Setup(GameObject* target, float time, const float* src, float dest) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* w = target->GetComponent<widgets::Widget>();
    if (!w) return nullptr;
    auto* t = Attach<NSpringAlpha>(target);
    t->time = time;
    t->target = target;
    t->widget_ = w;
    t->from = src ? *src : w->alpha();
    t->to = dest;
    return t;
}

static void SetDelay(NSpringTween* t, float d) {
    t->delay = d;
    t->isDelay = true;
}

NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float dest, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    t->endCb = nullptr;
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float dest, std::function<void()> cb, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    t->endCb = std::move(cb);
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float dest, float delay, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->endCb = nullptr;
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float dest, float delay, std::function<void()> cb, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->endCb = std::move(cb);
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
// With four floats src comes before dest; with three they are time, dest, delay. So (0.3, 1, 0.5)
// goes to 1 after half a second, and (0.3, 0, 1, 0.5) does the same but starts from 0.
NSpringAlpha* NSpringAlpha::Begin(GameObject* g, float time, float src, float dest, float delay, TweenType type) {
    auto* t = Setup(g, time, &src, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->endCb = nullptr;
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlpha* NSpringAlpha::BeginBack(GameObject* g, float time, float dest, float backDelay, float backDest,
                                      float backTime, TweenType type) {
    return BeginBack(g, time, dest, 0.0f, backDelay, backDest, backTime, type);
}
// Sets up the first leg only; the back values wait until Tick sees it end. With time 0.2, dest 1,
// backDelay 2, backDest 0 and backTime 0.5, alpha rises in 0.2 s, holds for about 2 s and fades in
// 0.5 s. type shapes the first leg, and the return uses EaseIn.
NSpringAlpha* NSpringAlpha::BeginBack(GameObject* g, float time, float dest, float delay, float backDelay,
                                      float backDest, float backTime, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->endCb = nullptr;
    t->destroyGo = false;
    t->backDelay = backDelay;
    t->backTime = backTime;
    t->backDest = backDest;
    t->isBackDelay = true;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlpha* NSpringAlpha::TempBegin(GameObject* g, float time, float dest, TweenType type) {
    auto* t = Begin(g, time, dest, type);
    // Raised after Begin, because Begin clears it.
    if (t) t->destroyGo = true;
    return t;
}
NSpringAlpha* NSpringAlpha::TempBegin(GameObject* g, float time, float dest, float delay, TweenType type) {
    auto* t = Begin(g, time, dest, delay, type);
    if (t) t->destroyGo = true;
    return t;
}
NSpringAlpha* NSpringAlpha::TempBegin(GameObject* g, float time, float src, float dest, float delay, TweenType type) {
    auto* t = Begin(g, time, src, dest, delay, type);
    if (t) t->destroyGo = true;
    return t;
}

void NSpringAlpha::Tick() {
    widgets::Widget* w = widget();
    if (!w) return;
    float v = 0;
    bool ended = false;
    if (!Advance(v, ended)) return;
    // v is a share of the distance, not of the time: from 1 to 0 with EaseIn, half the time gives
    // v = 0.25 and alpha 0.75.
    w->SetAlpha(from + (to - from) * v);
    if (!ended) return;
    // The callback can destroy this component; self tells whether destroyGo may still be read
    // afterwards.
    engine::Ref<NSpringAlpha> self(this);
    if (isBackDelay) {
        // Lowered first, or the end of the return leg would start yet another one. Begin takes the
        // alpha just written as its start, so the two legs join without a jump.
        isBackDelay = false;
        Begin(&w->gameObject(), backTime, backDest, backDelay, TweenType::EaseIn);
    }
    // Called through a copy, since the callback may start a tween that replaces endCb while it is
    // still running.
    if (auto cb = endCb) cb();
    // Removes the object that holds the component, whereas position and scale tweens remove
    // target; the two can differ when target was loaded from data.
    if (self && destroyGo) engine::Destroy(&gameObject());
}

// --- alpha of a panel ------------------------------------------------------------

widgets::Panel* NSpringAlphaPanel::panel() {
    if (!panel_ && target) panel_ = target->GetComponent<widgets::Panel>();
    return panel_.get();
}

NSpringAlphaPanel* NSpringAlphaPanel::Setup(GameObject* target, float time, const float* src, float dest) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* p = target->GetComponent<widgets::Panel>();
    if (!p) return nullptr;
    auto* t = Attach<NSpringAlphaPanel>(target);
    t->time = time;
    t->target = target;
    t->panel_ = p;
    t->from = src ? *src : p->alpha();
    t->to = dest;
    return t;
}

NSpringAlphaPanel* NSpringAlphaPanel::Begin(GameObject* g, float time, float dest, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlphaPanel* NSpringAlphaPanel::Begin(GameObject* g, float time, float dest, float delay, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlphaPanel* NSpringAlphaPanel::Begin(GameObject* g, float time, float src, float dest, float delay, TweenType type) {
    auto* t = Setup(g, time, &src, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->destroyGo = false;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlphaPanel* NSpringAlphaPanel::BeginBack(GameObject* g, float time, float dest, float backDelay, float backDest,
                                                float backTime, TweenType type) {
    return BeginBack(g, time, dest, 0.0f, backDelay, backDest, backTime, type);
}
NSpringAlphaPanel* NSpringAlphaPanel::BeginBack(GameObject* g, float time, float dest, float delay, float backDelay,
                                                float backDest, float backTime, TweenType type) {
    auto* t = Setup(g, time, nullptr, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->destroyGo = false;
    t->backDelay = backDelay;
    t->backTime = backTime;
    t->backDest = backDest;
    t->isBackDelay = true;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringAlphaPanel* NSpringAlphaPanel::TempBegin(GameObject* g, float time, float dest, TweenType type) {
    auto* t = Begin(g, time, dest, type);
    if (t) t->destroyGo = true;
    return t;
}
NSpringAlphaPanel* NSpringAlphaPanel::TempBegin(GameObject* g, float time, float dest, float delay, TweenType type) {
    auto* t = Begin(g, time, dest, delay, type);
    if (t) t->destroyGo = true;
    return t;
}
NSpringAlphaPanel* NSpringAlphaPanel::TempBegin(GameObject* g, float time, float src, float dest, float delay, TweenType type) {
    auto* t = Begin(g, time, src, dest, delay, type);
    if (t) t->destroyGo = true;
    return t;
}

void NSpringAlphaPanel::Tick() {
    widgets::Panel* p = panel();
    if (!p) return;
    // Keeps the target switched on while the tween runs, but not during the wait. In the frame
    // where Advance ends the wait isDelay is still true here, so the target comes on together with
    // the first alpha step.
    if (!isDelay && isPlay && target) target->SetActive(true);
    float v = 0;
    bool ended = false;
    if (!Advance(v, ended)) return;
    p->SetAlpha(from + (to - from) * v);
    if (!ended) return;
    engine::Ref<NSpringAlphaPanel> self(this);
    if (isBackDelay) {
        isBackDelay = false;
        Begin(&p->gameObject(), backTime, backDest, backDelay, TweenType::EaseIn);
    }
    if (self && destroyGo) engine::Destroy(&gameObject());
}

// --- position ----------------------------------------------------------------------

NSpringPos* NSpringPos::Setup(GameObject* target, float time, Vector3 dest, bool space) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* t = Attach<NSpringPos>(target);
    t->time = time;
    t->target = target;
    t->worldSpace = space;
    // The start is read in the same space in which dest is given and Tick writes; mixing the two
    // would make a child of a moved parent jump.
    t->from = space ? target->transform().position() : target->transform().localPosition();
    t->to = dest;
    return t;
}

NSpringPos* NSpringPos::Begin(GameObject* g, float time, Vector3 dest, TweenType type, bool space) {
    auto* t = Setup(g, time, dest, space);
    if (!t) return nullptr;
    t->endCb = nullptr;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringPos* NSpringPos::Begin(GameObject* g, float time, Vector3 dest, float delay, std::function<void()> cb,
                              TweenType type, bool space) {
    auto* t = Setup(g, time, dest, space);
    if (!t) return nullptr;
    // A delay of 0 or less skips the waiting state, so the move starts without the extra frame.
    if (delay > 0) SetDelay(t, delay);
    t->endCb = std::move(cb);
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringPos* NSpringPos::Begin(GameObject* g, float time, Vector3 dest, float delay, TweenType type, bool space) {
    return Begin(g, time, dest, delay, std::function<void()>(), type, space);
}
NSpringPos* NSpringPos::TempBegin(GameObject* g, float time, Vector3 dest, TweenType type, bool space, GameObject* follow) {
    auto* t = Begin(g, time, dest, type, space);
    if (!t) return nullptr;
    t->destroyGo = true;
    // Without an object to follow the flag must be false, or LateUpdate would destroy the tween's
    // object on its first run.
    t->followDestroy = follow != nullptr;
    t->followObj = follow;
    return t;
}
NSpringPos* NSpringPos::TempBegin(GameObject* g, float time, Vector3 dest, float delay, std::function<void()> cb,
                                  TweenType type, bool space, GameObject* follow) {
    auto* t = Begin(g, time, dest, delay, std::move(cb), type, space);
    if (!t) return nullptr;
    t->destroyGo = true;
    t->followDestroy = follow != nullptr;
    t->followObj = follow;
    return t;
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
    engine::Ref<NSpringPos> self(this);
    // Kept from before the callback, so the object just moved is the one destroyed even if the
    // callback gives this component another target.
    engine::Ref<GameObject> tgt = target;
    if (auto cb = endCb) cb();
    if (!self) return;
    // destroyGo wins over destroyComponent, and both are read after the callback, so a change made
    // there counts.
    if (destroyGo) {
        if (tgt) engine::Destroy(tgt.get());
    } else if (destroyComponent) {
        engine::Destroy(this);
    }
}

void NSpringPos::Deserialize(const engine::Fields& f) {
    NSpringTween::Deserialize(f);
    f.Get("worldSpace", worldSpace);
    std::vector<float> v;
    // Only a list of exactly three numbers is taken; otherwise the old value stays. Start does not
    // read the position, so a loaded tween begins at its stored from, wherever the target stands.
    if (f.Get("from", v) && v.size() == 3) from = {v[0], v[1], v[2]};
    if (f.Get("to", v) && v.size() == 3) to = {v[0], v[1], v[2]};
}

// --- scale -------------------------------------------------------------------------

NSpringScale* NSpringScale::Setup(GameObject* target, float time, Vector3 dest) {
    if (!engine::IsAlive(target)) return nullptr;
    auto* t = Attach<NSpringScale>(target);
    t->time = time;
    t->target = target;
    t->from = target->transform().localScale();
    t->to = dest;
    // Cleared here for all the Begin forms, so TempBegin has to raise it after Begin returns.
    t->destroyGo = false;
    return t;
}

NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, TweenType type) {
    auto* t = Setup(g, time, dest);
    if (!t) return nullptr;
    t->cb = nullptr;
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, std::function<void()> cb, TweenType type) {
    auto* t = Setup(g, time, dest);
    if (!t) return nullptr;
    t->cb = std::move(cb);
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, float delay, std::function<void()> cb, TweenType type) {
    auto* t = Setup(g, time, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->cb = std::move(cb);
    t->SetTweenType(type);
    t->Play();
    return t;
}
NSpringScale* NSpringScale::Begin(GameObject* g, float time, Vector3 dest, float delay, TweenType type) {
    auto* t = Setup(g, time, dest);
    if (!t) return nullptr;
    SetDelay(t, delay);
    t->SetTweenType(type);
    t->Play();
    return t;
}
// Custom keys run on the same time axis from 0 to 1, where value 0 is the present scale and 1 is
// dest. Between scales 1 and 2, a key value of 1.2 gives 2.2.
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

// Runs its own clock instead of Advance, so delay, destroyGo and destroyComponent have no effect
// here. While the sprite is missing the clock stands still and the lookup is repeated.
void NSpringSpriteHeight::Tick() {
    if (!sprite_ && target) sprite_ = target->GetComponent<widgets::Sprite>();
    widgets::Sprite* s = sprite_.get();
    if (!s || !isPlay) return;
    count += engine::Time::deltaTime();
    float v;
    if (count < time) {
        v = curve.Evaluate(count / time);
    } else {
        isPlay = false;
        v = curve.Evaluate(1);
    }
    // The cast drops the fraction: from 10 to 21 at v = 0.5 gives 15.5, stored as 15.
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

void NSpringSpriteSize::Tick() {
    // Looked up anew each frame; a missing sprite stops this tween until the next Play, while the
    // height tween waits.
    widgets::Sprite* s = target ? target->GetComponent<widgets::Sprite>() : nullptr;
    if (!s) {
        isPlay = false;
        return;
    }
    count += engine::Time::deltaTime();
    float v;
    if (count < time) {
        v = curve.Evaluate(count / time);
    } else {
        isPlay = false;
        v = curve.Evaluate(1);
    }
    s->width = static_cast<int>(from.x + (to.x - from.x) * v);
    s->height = static_cast<int>(from.y + (to.y - from.y) * v);
}
