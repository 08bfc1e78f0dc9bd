#pragma once
// The lobby's own small tweens: one property of an object moved from its
// current value to a destination over a time along one of eight fixed curves,
// optionally after a delay, then a callback, a return leg or the object's
// end. Started through the static Begin / BeginBack / TempBegin forms; one
// component per class and object, so a new start replaces a running one.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldAdaptors.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Curve.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

enum class TweenType { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, Spring = 4, SpringBack = 5,
                       SpringBackEaseIn = 6, SpringBackEaseOut = 7, None = 8 };

class NSpringTween : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    widgets::AnimationCurve curve;
    bool playOnStart = false;
    float time = 1;
    float count = 0;
    bool isPlay = false;  // set through Play(), which brings the tween back to the frame loop
    float delayCount = 0;
    float delay = 1;
    bool isDelay = false;
    bool destroyComponent = false;
    bool destroyGo = false;
    std::function<void()> finishAction;  // kept for templates; the tweens do not use it
    bool followDestroy = false;
    engine::Ref<engine::GameObject> followObj;

    NSpringTween();
    // The key tables of the eight curve types (time, value, in-slope, out-slope).
    static const std::vector<widgets::Keyframe> linearLine, easeinLine, easeoutLine, easeinoutLine, springLine,
        springbackLine, springbackeaseinLine, springbackeaseoutLine;
    static const std::vector<widgets::Keyframe>& Keys(TweenType type);
    void SetTweenType(TweenType type);
    virtual void Tick() {}
    virtual void Play();

    void Start() override;
    void LateUpdate() override;
    template <class V> void Visit(V& v) {
        v("target", target); v("playOnStart", playOnStart); v("time", time); v("delay", delay); v("isDelay", isDelay);
        v("destroyComponent", destroyComponent); v("destroyGo", destroyGo);
        v("tweenType", engine::Via<int>([this](int t) { SetTweenType(static_cast<TweenType>(t)); }));
    }
    void Deserialize(const engine::Fields& f) override;

protected:
    // Delay and time for one frame; true with the curve value when a value is due.
    bool Advance(float& value, bool& ended);
    // The time one frame on and the curve's value there; at the end the tween stops.
    float StepCurve(bool& ended);
    // Plays along the curve of `type`, after the delay when one is given.
    void Launch(TweenType type, const float* delay);
    template <class T>
    static T* Attach(engine::GameObject* go) {
        T* t = go->GetComponent<T>();
        return t ? t : go->AddComponent<T>();
    }
};

// The alpha tweens, of a widget and of a panel: the alpha from its current
// value (or a given one) to the destination, optionally back again after a
// pause (the return leg eases in).
template <class Self, class View>
class NSpringFade : public NSpringTween {
public:
    float from = 0, to = 0;
    bool isBackDelay = false;
    float backDelay = 0, backTime = 0, backDest = 1;

    static Self* Begin(engine::GameObject* target, float time, float dest, TweenType type);
    static Self* Begin(engine::GameObject* target, float time, float dest, float delay, TweenType type);
    static Self* Begin(engine::GameObject* target, float time, float src, float dest, float delay, TweenType type);
    static Self* BeginBack(engine::GameObject* target, float time, float dest, float backDelay, float backDest,
                           float backTime, TweenType type);
    static Self* BeginBack(engine::GameObject* target, float time, float dest, float delay, float backDelay,
                           float backDest, float backTime, TweenType type);
    static Self* TempBegin(engine::GameObject* target, float time, float dest, TweenType type);
    static Self* TempBegin(engine::GameObject* target, float time, float dest, float delay, TweenType type);
    static Self* TempBegin(engine::GameObject* target, float time, float src, float dest, float delay, TweenType type);

protected:
    // Every start: from src (or the current alpha), after the delay when one
    // is given; a tween with an end callback gets cb, or none.
    static Self* Start(engine::GameObject* target, float time, const float* src, float dest, const float* delay,
                       std::function<void()> cb, TweenType type);
    View* view();
    // One frame; true when the fade ended in it (the return leg, if any, then started).
    bool Fade(View* v);

private:
    engine::Ref<View> view_;
};

class NSpringAlpha : public NSpringFade<NSpringAlpha, widgets::Widget> {
public:
    std::function<void()> endCb;

    using NSpringFade::Begin;
    static NSpringAlpha* Begin(engine::GameObject* target, float time, float dest, std::function<void()> cb, TweenType type);
    static NSpringAlpha* Begin(engine::GameObject* target, float time, float dest, float delay, std::function<void()> cb, TweenType type);
    void Tick() override;
};

class NSpringAlphaPanel : public NSpringFade<NSpringAlphaPanel, widgets::Panel> {
public:
    void Tick() override;
};

class NSpringPos : public NSpringTween {
public:
    bool worldSpace = false;
    engine::Vector3 from, to;
    std::function<void()> endCb;

    static NSpringPos* Begin(engine::GameObject* target, float time, engine::Vector3 dest, TweenType type, bool space);
    static NSpringPos* Begin(engine::GameObject* target, float time, engine::Vector3 dest, float delay,
                             std::function<void()> cb, TweenType type, bool space);
    static NSpringPos* Begin(engine::GameObject* target, float time, engine::Vector3 dest, float delay, TweenType type, bool space);
    static NSpringPos* TempBegin(engine::GameObject* target, float time, engine::Vector3 dest, TweenType type, bool space,
                                 engine::GameObject* followObj = nullptr);
    static NSpringPos* TempBegin(engine::GameObject* target, float time, engine::Vector3 dest, float delay,
                                 std::function<void()> cb, TweenType type, bool space, engine::GameObject* followObj = nullptr);
    void Tick() override;
    template <class V> void Visit(V& v) {
        NSpringTween::Visit(v); v("worldSpace", worldSpace); v("from", from); v("to", to);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    static NSpringPos* Start(engine::GameObject* target, float time, engine::Vector3 dest, bool space,
                             const float* delay, std::function<void()> cb, TweenType type);
    // Ends with its object, and with followObj when it has one.
    static NSpringPos* Temporary(NSpringPos* t, engine::GameObject* follow);
};

class NSpringScale : public NSpringTween {
public:
    engine::Vector3 from{1, 1, 1}, to{2, 2, 2};
    std::function<void()> cb;

    static NSpringScale* Begin(engine::GameObject* target, float time, engine::Vector3 dest, TweenType type);
    static NSpringScale* Begin(engine::GameObject* target, float time, engine::Vector3 dest, std::function<void()> cb, TweenType type);
    static NSpringScale* Begin(engine::GameObject* target, float time, engine::Vector3 dest, float delay,
                               std::function<void()> cb, TweenType type);
    static NSpringScale* Begin(engine::GameObject* target, float time, engine::Vector3 dest, float delay, TweenType type);
    static NSpringScale* Begin(engine::GameObject* target, float time, engine::Vector3 dest, std::vector<widgets::Keyframe> keys);
    static NSpringScale* TempBegin(engine::GameObject* target, float time, engine::Vector3 dest, TweenType type);
    void Tick() override;

private:
    static NSpringScale* Setup(engine::GameObject* target, float time, engine::Vector3 dest);
    static NSpringScale* Start(engine::GameObject* target, float time, engine::Vector3 dest, const float* delay,
                               std::function<void()> cb, TweenType type);
};

class NSpringSpriteHeight : public NSpringTween {
public:
    int from = 0, to = 0;
    static NSpringSpriteHeight* Begin(engine::GameObject* target, float time, int dest, TweenType type);
    void Play() override {
        SetLoopIdle(false);
        count = 0;
        isPlay = true;
    }
    void Tick() override;

private:
    engine::Ref<widgets::Sprite> sprite_;
};

class NSpringSpriteSize : public NSpringTween {
public:
    engine::Vector2 from, to;
    static NSpringSpriteSize* Begin(engine::GameObject* target, float time, engine::Vector2 dest, TweenType type);
    void Play() override {
        SetLoopIdle(false);
        count = 0;
        isPlay = true;
    }
    void Tick() override;
};
