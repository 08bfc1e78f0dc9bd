#pragma once
// The toolkit's tweens: a property moved from `from` to `to` over a duration,
// after a delay, shaped by an easing method and a curve, once, looping or
// back and forth, forward or in reverse, with callbacks when finished. A tween
// runs while its component is enabled.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldAdaptors.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Curve.h"
#include "widgets/Widget.h"

namespace widgets {

enum class TweenMethod { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
enum class TweenStyle { Once, Loop, PingPong };
constexpr std::array<std::string_view, 6> FieldNames(TweenMethod) {
    return {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"};
}
constexpr std::array<std::string_view, 3> FieldNames(TweenStyle) {
    return {"Once", "Loop", "PingPong"};
}

// The easing methods as functions of t in 0..1.
float Ease(TweenMethod m, float t);

class Tweener : public engine::Component {
public:
    TweenMethod method = TweenMethod::Linear;
    TweenStyle style = TweenStyle::Once;
    AnimationCurve animationCurve = AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}});
    bool ignoreTimeScale = true;
    float delay = 0;
    float duration = 1;
    int tweenGroup = 0;
    std::vector<std::function<void()>> onFinished;

    float tweenFactor() const { return factor_; }
    // +1 playing forward, -1 in reverse.
    int direction() const { return amountPerDelta() < 0 ? -1 : 1; }
    float amountPerDelta() const;

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void Toggle();
    // Back to the start of the current direction, sampled there.
    void ResetToBeginning();
    void Sample(float factor, bool isFinished);
    void SetOnFinished(std::function<void()> f) { onFinished.clear(); AddOnFinished(std::move(f)); }
    void AddOnFinished(std::function<void()> f) { if (f) onFinished.push_back(std::move(f)); }

    void Update() override;
    template <class V> void Visit(V& v) {
        v("method", method); v("style", style); v("delay", delay); v("duration", duration);
        v("ignoreTimeScale", ignoreTimeScale); v("tweenGroup", tweenGroup);
        v("playOnAwake", engine::Via<bool>([this](bool on) { SetEnabled(on); }));
    }
    void Deserialize(const engine::Fields& f) override;

    // The object's tween of type T (added when missing), reset to run from
    // its current state over `duration`.
    template <class T>
    static T* Begin(GameObject* go, float duration) {
        if (!go) return nullptr;
        T* t = go->GetComponent<T>();
        if (!t) t = go->AddComponent<T>();
        t->BeginReset(duration);
        return t;
    }

protected:
    virtual void OnUpdate(float value, bool isFinished) = 0;
    void BeginReset(float duration);

private:
    void Finish();
    float factor_ = 0;
    float startTime_ = 0;
    bool started_ = false;
    float apd_ = 1000;
    float sign_ = 1;
    double clock_ = 0;  // time this tween has run (scaled or real as asked)
};

class TweenAlpha : public Tweener {
public:
    float from = 1, to = 1;
    float value() const;
    void SetValue(float a);
    static TweenAlpha* Begin(GameObject* go, float duration, float alpha);

protected:
    void OnUpdate(float v, bool) override { SetValue(from + (to - from) * v); }
};

class TweenScale : public Tweener {
public:
    Vector3 from{1, 1, 1}, to{1, 1, 1};
    static TweenScale* Begin(GameObject* go, float duration, Vector3 scale);

protected:
    void OnUpdate(float v, bool) override;
};

class TweenPosition : public Tweener {
public:
    Vector3 from, to;
    bool worldSpace = false;
    static TweenPosition* Begin(GameObject* go, float duration, Vector3 pos, bool worldSpace = false);

protected:
    void OnUpdate(float v, bool) override;
};

class TweenColor : public Tweener {
public:
    Color from{1, 1, 1, 1}, to{1, 1, 1, 1};
    static TweenColor* Begin(GameObject* go, float duration, Color c);

protected:
    void OnUpdate(float v, bool) override;
};

}  // namespace widgets
