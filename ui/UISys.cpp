/*
 * Places widgets at screen pixels and does the per-frame work of small template components. The
 * static helpers go from an object to its UI root and take the first camera below it to turn
 * pixels into world points; without a camera they place nothing. The screen adaptors compare
 * width-to-height ratios, while the camera-facing, colour and fill components work on each update.
 * The sprite animation and the countdown hold a Ref to themselves across callbacks, because a
 * callback may destroy the component that is running it.
 */
#include "ui/UISys.h"

#include <algorithm>
#include <cmath>

#include "core/ResourceLoader.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "ui/NSpringTween.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"
#include "widgets/UICamera.h"
#include "widgets/Widget.h"

using engine::Vector2;
using engine::Vector3;

// The casts come before the division: 1080 by 1920 as integers would give 0 instead of 0.5625.
static float ScreenAspect() {
    return static_cast<float>(widgets::Root::ScreenW()) / static_cast<float>(widgets::Root::ScreenH());
}

// --- UISys -----------------------------------------------------------------------

engine::GameObject* UISys::SelectRoot(bool createIfMissing) {
    // The first live, active root wins. Failing that, and only when creation is allowed, the first
    // panel found in a scene serves as the parent; a new root with its own panel is the last
    // resort.
    for (widgets::Root* r : widgets::Root::list())
        if (engine::IsAlive(r) && r->isActiveAndEnabled()) return &r->gameObject();
    if (!createIfMissing) return nullptr;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        for (engine::GameObject* g : engine::SceneManager::GetSceneAt(i)->GetRootGameObjects())
            if (auto* p = g->GetComponentInChildren<widgets::Panel>()) return &p->gameObject();
    engine::GameObject* go = engine::GameObject::Create("UI Root");
    auto* root = go->AddComponent<widgets::Root>();
    root->scalingStyle = widgets::Scaling::Constrained;
    go->AddComponent<widgets::Panel>();
    return go;
}

engine::GameObject* UISys::CreateObject(const std::string& name) {
    if (name.empty()) return nullptr;
    engine::GameObject* root = SelectRoot(true);
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(ResourceLoader::UI_PATH + name, &root->transform());
    if (go) {
        // Set after parenting, so the values are relative to the root and replace any scale or
        // offset from the template.
        go->transform().SetLocalScale({1, 1, 1});
        go->transform().SetLocalPosition({0, 0, 0});
    }
    return go;
}

widgets::Label* UISys::CreateLabel(const std::string& text) {
    engine::GameObject* root = SelectRoot(true);
    if (!root) return nullptr;
    engine::GameObject* go = engine::GameObject::Create(text, &root->transform());
    auto* l = go->AddComponent<widgets::Label>();
    // The largest int, so no other widget can have a greater depth.
    l->depth = INT_MAX;
    l->SetTextRaw(text);
    l->pivot = widgets::Pivot::Center;
    l->SetDimensions(100, 100);
    l->overflow = widgets::Overflow::ResizeFreely;
    l->MakePixelPerfect();
    return l;
}

static engine::Camera* RootCamera(engine::GameObject* go) {
    widgets::Root* root = go ? widgets::Root::Find(go) : nullptr;
    return root ? root->GetComponentInChildren<engine::Camera>() : nullptr;
}

// Both points go through the same camera. The widget jumps to the first at once, then the tween
// carries it to the second in world space.
void UISys::SpringWidgetScrPos(widgets::Widget* widget, float time, Vector2 from, Vector2 to) {
    engine::Camera* cam = widget ? RootCamera(&widget->gameObject()) : nullptr;
    if (!cam) return;
    widget->transform().SetPosition(cam->ScreenToWorldPoint({from.x, from.y, 0}));
    NSpringPos::Begin(&widget->gameObject(), time, cam->ScreenToWorldPoint({to.x, to.y, 0}), TweenType::EaseIn, true);
}

bool UISys::SetScrPos(engine::GameObject* go, Vector2 scr) {
    engine::Camera* cam = RootCamera(go);
    if (!cam) return false;
    go->transform().SetPosition(cam->ScreenToWorldPoint({scr.x, scr.y, 0}));
    return true;
}

// Takes over the widget: without a camera it is destroyed here, so the callers can return null and
// leave nothing behind. On a screen 1920 high the rise is 192 pixels. The time is held to at least
// 0.01 seconds, so zero or negative input still gives the tweens a positive duration.
bool UISys::Flash(widgets::Widget* w, Vector2 scr, float time) {
    engine::Camera* cam = w ? RootCamera(&w->gameObject()) : nullptr;
    if (!cam) {
        if (w) engine::Destroy(&w->gameObject());
        return false;
    }
    w->color = {1, 0, 0, 1};
    SetScrPos(&w->gameObject(), scr);
    const float rise = static_cast<float>(widgets::Root::ScreenH()) / 10.0f;
    const float t = std::max(time, 0.01f);
    widgets::TweenPosition::Begin(&w->gameObject(), t, cam->ScreenToWorldPoint({scr.x, scr.y + rise, 0}), true);
    auto* fade = widgets::TweenAlpha::Begin(&w->gameObject(), t, 0.0f);
    // The object may be gone before the fade ends, for instance with its screen; the Ref then
    // tests false and nothing is destroyed twice.
    engine::Ref<engine::GameObject> self(&w->gameObject());
    fade->SetOnFinished([self] {
        if (self) engine::Destroy(self.get());
    });
    return true;
}

widgets::Sprite* UISys::FlashSprite(const std::string& name, Vector2 scr, float time) {
    widgets::Sprite* s = CreateSprite(name);
    return Flash(s, scr, time) ? s : nullptr;
}

widgets::Label* UISys::FlashText(const std::string& text, Vector2 scr, float time) {
    widgets::Label* l = CreateLabel(text);
    return Flash(l, scr, time) ? l : nullptr;
}

// Compares the screen's ratio b with the design's ratio d. With a 576 by 1024 design (0.5625) on a
// 768 by 1024 screen (0.75), the size becomes 0.75 / 0.5625 = 1.33; when the rule does not apply
// it is put back to 1, so the call can be repeated after a resize.
void UISys::FullScreenRule(widgets::Root& root) {
    const float b = ScreenAspect();
    const float d = static_cast<float>(root.manualWidth) / static_cast<float>(std::max(1, root.manualHeight));
    const bool wide = root.adaptFullScreen && root.scalingStyle != widgets::Scaling::Flexible && root.fitWidth &&
                      !root.fitHeight && b > d;
    for (widgets::UICamera* uc : widgets::UICamera::list()) {
        engine::Camera* cam = engine::IsAlive(uc) ? uc->camera() : nullptr;
        if (!cam || !cam->orthographic || widgets::Root::Find(&uc->gameObject()) != &root) break;
        cam->orthographicSize = wide ? b / d : 1.0f;
    }
}

// --- small components ----------------------------------------------------------------

float XUIRectAlpha::Alpha() {
    // Looked up on first use and again as long as none is found. Without a rect the alpha reads as
    // 1 and setting it has no effect.
    if (!m_rect) m_rect = GetComponent<widgets::UIRect>();
    return m_rect ? m_rect->alpha() : 1.0f;
}
void XUIRectAlpha::SetAlpha(float a) {
    if (!m_rect) m_rect = GetComponent<widgets::UIRect>();
    if (m_rect) m_rect->SetAlpha(a);
}

void XAutoRotation::Update() { transform().Rotate({0, 0, Speed * engine::Time::deltaTime()}); }
void XAutoRotation::Deserialize(const engine::Fields& f) { f.Read(*this); }

static engine::Camera* CamOr(const engine::Ref<engine::Camera>& c) { return c ? c.get() : engine::Camera::main(); }

// Copies the camera's orientation instead of aiming at its position, so objects anywhere in view
// stay parallel to the screen.
void UILookAtCamera::Update() {
    if (engine::Camera* cam = CamOr(targetCam))
        transform().SetRotation(engine::Quaternion::LookRotation(cam->transform().forward(), cam->transform().up()));
}

// Size and height both grow with the distance. With the default fields, a camera 125 away gives t
// = 0.5, a scale of 0.11 and a local height of 9; from 250 on they stay at 0.2 and 12. A range of
// zero or less counts as the far end.
void UICameraFace::Update() {
    engine::Camera* cam = CamOr(targetCam);
    if (!cam) return;
    transform().SetRotation(engine::Quaternion::LookRotation(cam->transform().forward(), cam->transform().up()));
    const float dist = Vector3::Distance(cam->transform().position(), transform().position());
    const float t = engine::Mathf::Clamp01(maxRange > 0 ? dist / maxRange : 1.0f);
    const float s = minScale + (maxScale - minScale) * t;
    // The ratio of local to world scale cancels what the parents contribute. Under a parent scaled
    // by 2, k is 0.5, so a wanted 0.11 is stored as 0.055 and appears as 0.11. A zero world scale
    // would divide by zero, hence the fallback to 1.
    const float local = transform().localScale().x, world = transform().lossyScale().x;
    const float k = world != 0 ? local / world : 1.0f;
    transform().SetLocalScale(Vector3{s, s, s} * k);
    transform().SetLocalPosition({0, minHeight + (maxHeight - minHeight) * t, 0});
}

void LabelTextSet::Start() {
    if (!label) label = GetComponent<LocalizedLabel>();
    if (label) label->SetText(labelString);
}
void LabelTextSet::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Fields set on the templates that carry them.
void UILookAtCamera::Deserialize(const engine::Fields& f) { f.Read(*this); }
void UICameraFace::Deserialize(const engine::Fields& f) { f.Read(*this); }
void SpriteColorSet::Deserialize(const engine::Fields& f) { f.Read(*this); }
void OutFrame::Deserialize(const engine::Fields& f) { f.Read(*this); }
void FollowSpriteFill::Deserialize(const engine::Fields& f) { f.Read(*this); }
void UIRandomMove::Deserialize(const engine::Fields& f) { f.Read(*this); }
void UICameraAdjustor::Deserialize(const engine::Fields& f) { f.Read(*this); }
void UIBackgroundAdjustor::Deserialize(const engine::Fields& f) { f.Read(*this); }
void FullScreenAdapat::Deserialize(const engine::Fields& f) { f.Read(*this); }

void SpriteColorSet::Start() {
    if (!setObj) setObj = GetComponent<widgets::Sprite>();
}
// Runs each frame, so a colour set elsewhere on these widgets lasts only until the next update.
// With onlyAlpha their red, green and blue stay free for other code.
void SpriteColorSet::Update() {
    auto apply = [&](widgets::Widget* w) {
        if (!w) return;
        if (onlyAlpha) {
            if (w->color.a != col.a) w->color.a = col.a;
        } else if (!(w->color == col)) {
            w->color = col;
        }
    };
    apply(setObj.get());
    apply(setWidget.get());
}

// Shows the colour and fades it out over refTime. Update counts the same span and then restores
// opaque black, so the frame is not left transparent; a new call restarts the count.
void OutFrame::RefreshFrame(engine::Color color, float refTime) {
    widgets::Sprite* s = backAlpha.get();
    if (!s) return;
    s->color = color;
    count = 0;
    countTime = refTime;
    isCounting = true;
    NSpringAlpha::Begin(&s->gameObject(), refTime, 0.0f, TweenType::SpringBackEaseIn);
}

void OutFrame::ResetFrame() {
    widgets::Sprite* s = backAlpha.get();
    if (!s) return;
    s->color = {0, 0, 0, 1};
    isCounting = false;
    NSpringAlpha::Begin(&s->gameObject(), 0.0f, 1.0f, TweenType::Linear);
}

void OutFrame::Update() {
    if (!isCounting) return;
    count += engine::Time::deltaTime();
    if (count > countTime) {
        if (widgets::Sprite* s = backAlpha.get()) s->color = {0, 0, 0, 1};
        isCounting = false;
    }
}

void FollowSpriteFill::Follow() {
    widgets::Sprite* s = fillSprite.get();
    if (!s) return;
    const float amount = engine::Mathf::Clamp01(s->fillAmount());
    const float w = static_cast<float>(s->width);
    Vector3 p = transform().localPosition();
    // Measured from the sprite's centre: a width of 200 filled to 0.75 gives -100 + 150 = 50.
    p.x = -w / 2 + w * amount;
    transform().SetLocalPosition(p);
    // Stored unclamped, because Update compares it with the raw amount. A clamped copy of 1.2
    // would differ each frame and move the object again and again.
    fill = s->fillAmount();
}

void FollowSpriteFill::Update() {
    if (fillSprite && fillSprite->fillAmount() != fill) Follow();
}

void UIRandomMove::SetPos(Vector3 pos) {
    if (target) target->transform().SetPosition(pos);
}

// Fade and move start together: with moveTime 1 the fade takes 0.2 seconds and the move to the
// parent's origin 0.4. The move begins where the target stands, so a start point has to be set
// through SetPos beforehand.
void UIRandomMove::Start() {
    if (!target) return;
    if (auto* w = target->GetComponent<widgets::Widget>()) {
        w->SetAlpha(0);
        NSpringAlpha::Begin(target.get(), 0.2f * moveTime, 1.0f, TweenType::EaseOut);
    }
    NSpringPos::Begin(target.get(), 0.4f * moveTime, {0, 0, 0}, TweenType::Spring, false);
}

// On a screen narrower than the standard the view is enlarged so that the full width still fits.
// At 1080 by 2340 the ratio is 0.4615 against 0.5625, giving a size of about 1.22. Wider screens
// leave the camera as it was.
void UICameraAdjustor::Awake() {
    device_width = static_cast<float>(widgets::Root::ScreenW());
    device_height = static_cast<float>(widgets::Root::ScreenH());
    const float a = standard_width / standard_height, b = device_width / device_height;
    if (b < a)
        if (auto* cam = GetComponent<engine::Camera>()) cam->orthographicSize = a / b;
}

// Stretches one axis and never shrinks the other: a ratio of 0.75 against 0.5625 scales x by 1.33,
// while a taller screen scales y instead.
void UIBackgroundAdjustor::Awake() {
    const float a = standard_width / standard_height, b = ScreenAspect();
    transform().SetLocalScale(b > a ? Vector3{b / a, 1, 1} : Vector3{1, a / b, 1});
}

// Applied once, to the one assigned orthographic camera. Under a root that fits by width, a screen
// no wider than the design leaves the size untouched; under other roots it is set to 1.
void FullScreenAdapat::Start() {
    engine::Camera* cam = camera.get();
    if (!cam || !cam->orthographic) return;
    widgets::Root* root = GetComponentInParent<widgets::Root>();
    if (!root) return;
    const float b = ScreenAspect();
    const float d = static_cast<float>(root->manualWidth) / static_cast<float>(std::max(1, root->manualHeight));
    if (root->adaptFullScreen && root->scalingStyle != widgets::Scaling::Flexible && root->fitWidth) {
        if (b > d) cam->orthographicSize = b / d;
        return;
    }
    cam->orthographicSize = 1;
}

// --- NSpriteAnimation --------------------------------------------------------------------

void NSpriteAnimation::ResetPlay() {
    // The delay is not reset here, so what remains of it still runs before evenly timed frames
    // start.
    isPlaying = true;
    isForward = true;
    animCount = 0;
}

void NSpriteAnimation::Play(int from, int to) {
    fromIndex = from;
    toIndex = to;
    ResetPlay();
}

void NSpriteAnimation::Play(const std::string& pre, int from, int to) {
    prefix = pre;
    Play(from, to);
}

// Plays in two parts: with index 5, from 0 and to 9, it runs 0 to 5, calls act, then runs 5 to 9.
// The mode stays Once afterwards. The function is copied before the call so that act may replace
// indexCB, and the Ref is checked again because act may destroy the animation.
void NSpriteAnimation::PlayOnCB(std::function<void()> act, int index, int from, int to) {
    indexCB = std::move(act);
    cbIndex = index;
    mode = SpriteAnimMode::Once;
    engine::Ref<NSpriteAnimation> self(this);
    onceFinishCallBack = [self, index, to] {
        NSpriteAnimation* a = self.get();
        if (!a) return;
        if (auto cb = a->indexCB) cb();
        if (a == self.get()) a->Play(index, to);
    };
    Play(from, index);
}

void NSpriteAnimation::Start() {
    if (!sprite) sprite = GetComponent<widgets::Sprite>();
    if (!sprite) return;
    if (snap) sprite->MakePixelPerfect();
    if (playInStart) isPlaying = true;
}

void NSpriteAnimation::Update() {
    if (!sprite) sprite = GetComponent<widgets::Sprite>();
    if (!sprite || prefix.empty() || !isPlaying) return;
    const float dt = engine::Time::deltaTime();
    if (curveMode) CurveStep(dt);
    else EvenStep(dt);
}

void NSpriteAnimation::Finish() {
    isPlaying = false;
    if (onceFinishCallBack) {
        // Moved out and cleared before the call, so it fires once and may install a successor or
        // start a new run. No member is touched after the call, since the component may no longer
        // exist.
        auto cb = std::move(onceFinishCallBack);
        onceFinishCallBack = nullptr;
        cb();
    }
}

void NSpriteAnimation::EvenStep(float dt) {
    if (fps <= 0) return;
    if (delay > 0) {
        delay -= dt;
        return;
    }
    animCount += dt;
    // Length of one pass in seconds: 0 to 5 at 10 fps takes 0.5. Equal indices give 0, which the
    // divisions below must avoid.
    const float len = static_cast<float>(std::abs(fromIndex - toIndex)) / static_cast<float>(fps);
    engine::Ref<NSpriteAnimation> self(this);
    if (animCount > len) {
        const int k = len > 0 ? static_cast<int>(animCount / len) : 0;
        // For k = 1 this leaves -loopWait, so with a wait of 2 the count needs two seconds to
        // reach 0 again. While it is negative the frame just reached stays on screen.
        animCount = len > 0 ? animCount - animCount * static_cast<float>(k) - loopWait : -loopWait;
        if (mode == SpriteAnimMode::PingPong) {
            if (k % 2 == 1) isForward = !isForward;
        } else if (mode == SpriteAnimMode::Once) {
            animCount = len;
            Finish();
            if (!self) return;
        }
    }
    int frame;
    if (len > 0) {
        int start = fromIndex, end = toIndex;
        // Swapping after the direction has changed makes the pass start from the frame where the
        // last one ended.
        if (mode == SpriteAnimMode::PingPong && !isForward) std::swap(start, end);
        float value;
        if (animCount >= 0 && animCount < len)
            value = static_cast<float>(start) + static_cast<float>(end + 1 - start) * animCount / len;
        else
            value = static_cast<float>(mode == SpriteAnimMode::PingPong ? start : end);
        // At the very end of a cycle the division can round up to one frame
        // past the last; the sequence has no such image.
        frame = std::clamp(static_cast<int>(value), std::min(start, end), std::max(start, end));
    } else {
        frame = toIndex;
    }
    if (sprite) sprite->spriteName = prefix + std::to_string(frame);
}

// The curve gives the frame number directly, cut to an integer, and its latest key sets the length
// of a pass. The fps, delay and loopWait fields play no part; a negative count left by the even
// mode is raised to 0.
void NSpriteAnimation::CurveStep(float dt) {
    float maxTime = 0;
    for (const auto& k : curve.keys()) maxTime = std::max(maxTime, k.time);
    if (maxTime <= 0 || curve.empty()) return;
    if (animCount < 0) animCount = 0;
    animCount += dt;
    if (animCount < maxTime) {
        const float t = (mode == SpriteAnimMode::PingPong && !isForward) ? maxTime - animCount : animCount;
        if (sprite) sprite->spriteName = prefix + std::to_string(static_cast<int>(curve.Evaluate(t)));
        return;
    }
    const int k = static_cast<int>(animCount / maxTime);
    animCount = animCount - animCount * static_cast<float>(k);
    if (mode == SpriteAnimMode::PingPong) {
        if (k % 2 == 1) isForward = !isForward;
    } else if (mode == SpriteAnimMode::Once) {
        animCount = 0;
        // Stays the last statement, as the callback may destroy this component.
        Finish();
    }
}

void NSpriteAnimation::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- NSpringCountDown ----------------------------------------------------------------------

void NSpringCountDown::Begin(engine::GameObject* target, int src, std::function<void()> callback) {
    // Nothing to count, so the callback runs at once, even without a target. A positive count on a
    // dead target ends without calling it.
    if (src <= 0) {
        if (callback) callback();
        return;
    }
    if (!engine::IsAlive(target)) return;
    auto* c = target->GetComponent<NSpringCountDown>();
    // One countdown per object: beginning again on the same target replaces the number and the
    // callback.
    if (!c) c = target->AddComponent<NSpringCountDown>();
    c->cb = std::move(callback);
    c->target = target;
    c->cur = src;
    c->Play();
}

void NSpringCountDown::Play() {
    engine::GameObject* t = target.get();
    if (!t) return;
    if (!label_) label_ = t->GetComponent<widgets::Label>();
    t->transform().SetLocalScale({2, 2, 2});
    if (label_) label_->SetTextRaw(std::to_string(cur));
    engine::Ref<NSpringCountDown> self(this);
    // The end of each one-second shrink from 2 to 1 triggers the next number, so 3 shows 3, 2, 1
    // and calls back after about three seconds.
    NSpringScale::Begin(t, 1.0f, {1, 1, 1}, [self] {
        if (NSpringCountDown* c = self.get()) c->RedCallBack();
    }, TweenType::Spring);
}

void NSpringCountDown::RedCallBack() {
    --cur;
    if (cur > 0) {
        Play();
        return;
    }
    if (label_) label_->SetTextRaw("");
    // Called through a copy, because the callback may begin a new countdown on this target and so
    // overwrite cb while it runs.
    if (auto c = cb) c();
}
