/*
 * Declares components that the engine drives through Awake, Start and Update, next to static
 * helpers that need no instance. In most components Visit names the fields a template may set, and
 * Deserialize hands the component to the field reader. References to other objects are held as Ref
 * and tested before use, since their targets can be destroyed independently. Several components
 * fill an empty reference with a matching component on their own object, so a template may leave
 * it out.
 */
#pragma once
// UI elements for code without a screen of its own (UISys), the small
// components templates carry to adapt widgets to the screen, face the camera,
// hold a colour or follow a fill bar, the numbered sprite animation and the
// springing countdown.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/FieldAdaptors.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/LocalizedLabel.h"
#include "widgets/Curve.h"
#include "widgets/Label.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

// Not meant to be instantiated. Everything it creates is parented to the root that SelectRoot
// returns, so created objects share that root's scale and cameras.
class UISys {
public:
    UISys() = delete;
    // With false it reports only a live, active root, or null; with true it may also return an
    // object that merely carries a panel.
    static engine::GameObject* SelectRoot(bool createIfMissing);
    template <class T>
    static T* CreateT(const std::string& name) {
        // When the template loads but lacks the requested component, the result is null while the
        // created object stays in the scene.
        engine::GameObject* go = CreateObject(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static widgets::Sprite* CreateSprite(const std::string& name) { return CreateT<widgets::Sprite>(name); }
    static widgets::Label* CreateLabel(const std::string& text);
    // Points are in screen pixels and time is in seconds. A null widget, or one whose root has no
    // camera, is left alone.
    static void SpringWidgetScrPos(widgets::Widget* widget, float time, engine::Vector2 from, engine::Vector2 to);
    // Puts the object at the world point of a screen point (through the first
    // camera of its UI root); false, and unmoved, without one.
    static bool SetScrPos(engine::GameObject* go, engine::Vector2 scr);
    // A red sprite (template "Prefab/" + name) or raw label that rises from a
    // screen point by a tenth of the screen height while it fades over `time`
    // seconds, then goes. Null when it cannot be made or placed.
    static widgets::Sprite* FlashSprite(const std::string& name, engine::Vector2 scr, float time = 1.0f);
    // The returned label destroys itself when its fade ends, so a caller that keeps it longer
    // needs a Ref, not the bare pointer.
    static widgets::Label* FlashText(const std::string& text, engine::Vector2 scr, float time = 1.0f);
    // The UI root's full-screen rule: sizes its UI cameras on screens wider than the design.
    static void FullScreenRule(widgets::Root& root);

private:
    static engine::GameObject* CreateObject(const std::string& name);
    // False means the widget was null or has been handed over for destruction; the caller must not
    // use it again.
    static bool Flash(widgets::Widget* w, engine::Vector2 scr, float time);
};

// Gives access to the alpha of the rect on the same object, found on demand unless m_rect was
// assigned before.
class XUIRectAlpha : public engine::Component {
public:
    engine::Ref<widgets::UIRect> m_rect;
    float Alpha();
    void SetAlpha(float a);
};

// Speed is in units of Rotate per second around z, scaled by the frame time so that the turn does
// not depend on the frame rate.
class XAutoRotation : public engine::Component {
public:
    float Speed = 0;
    void Update() override;
    template <class V> void Visit(V& v) { v("Speed", Speed); }
    void Deserialize(const engine::Fields& f) override;
};

// An unset targetCam means the main camera, looked up on each update, so a change of main camera
// is followed.
class UILookAtCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> targetCam;
    void Update() override;
    template <class V> void Visit(V& v) { v("targetCam", targetCam); }
    void Deserialize(const engine::Fields& f) override;
};

// Places itself straight above its parent: the local x and z are set to 0 on each update, so
// sideways offsets belong on the parent.
class UICameraFace : public engine::Component {
public:
    engine::Ref<engine::Camera> targetCam;
    float minScale = 0.02f, maxScale = 0.2f, maxRange = 250, minHeight = 6, maxHeight = 12;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("targetCam", targetCam); v("minScale", minScale); v("maxScale", maxScale); v("maxRange", maxRange);
        v("minHeight", minHeight); v("maxHeight", maxHeight);
    }
    void Deserialize(const engine::Fields& f) override;
};

// Hands its string to the label once, in Start; changing labelString later has no effect by
// itself.
class LabelTextSet : public engine::Component {
public:
    engine::Ref<LocalizedLabel> label;
    std::string labelString;
    void Start() override;
    template <class V> void Visit(V& v) { v("label", label); v("labelString", labelString); }
    void Deserialize(const engine::Fields& f) override;
};

// Holds up to two widgets at one colour. Only setObj falls back to the object's own sprite;
// setWidget stays empty unless assigned.
class SpriteColorSet : public engine::Component {
public:
    engine::Color col{1, 1, 1, 1};
    engine::Ref<widgets::Sprite> setObj;
    engine::Ref<widgets::Widget> setWidget;
    bool onlyAlpha = false;
    void Start() override;
    void Update() override;
    template <class V> void Visit(V& v) { v("col", col); v("setObj", setObj); v("setWidget", setWidget); v("onlyAlpha", onlyAlpha); }
    void Deserialize(const engine::Fields& f) override;
};

// A frame sprite that rests in opaque black, flashes in a given colour and returns to black when
// the time is up.
class OutFrame : public engine::Component {
public:
    engine::Ref<widgets::Sprite> backAlpha;
    // Both in seconds: count grows while isCounting is set, and the flash ends once it exceeds
    // countTime.
    float countTime = 0, count = 0;
    bool isCounting = false;
    void RefreshFrame(engine::Color color, float refTime);
    void ResetFrame();
    void Update() override;
    template <class V> void Visit(V& v) {
        v("backAlpha", backAlpha); v("countTime", countTime); v("count", count); v("isCounting", isCounting);
    }
    void Deserialize(const engine::Fields& f) override;
};

class VideoUI : public engine::Component {};

// Keeps its object at the edge of a fill bar by setting the local x; y and z are kept. The formula
// takes x = 0 as the bar's centre, so the object's parent should have its origin there.
class FollowSpriteFill : public engine::Component {
public:
    engine::Ref<widgets::Sprite> fillSprite;
    // Starts outside the range 0 to 1, so a sprite assigned after Start is still followed at the
    // next update, even at a fill of 0.
    float fill = -1;
    void Start() override { Follow(); }
    void Update() override;
    template <class V> void Visit(V& v) { v("fillSprite", fillSprite); v("fill", fill); }
    void Deserialize(const engine::Fields& f) override;

private:
    void Follow();
};

// Fades its target in while it springs to its parent's origin. A target without a widget moves
// without the fade.
class UIRandomMove : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    engine::Vector2 randomDir;
    float moveTime = 1;
    void SetPos(engine::Vector3 pos);
    void Start() override;
    template <class V> void Visit(V& v) { v("target", target); v("randomDir", randomDir); v("moveTime", moveTime); }
    void Deserialize(const engine::Fields& f) override;
};

// Corrects its own camera for screens narrower than the standard size. The device size is
// overwritten in Awake, so template values for it do not last.
class UICameraAdjustor : public engine::Component {
public:
    float standard_width = 576, standard_height = 1024;
    float device_width = 0, device_height = 0;
    void Awake() override;
    template <class V> void Visit(V& v) {
        v("standard_width", standard_width); v("standard_height", standard_height);
        v("device_width", device_width); v("device_height", device_height);
    }
    void Deserialize(const engine::Fields& f) override;
};

// Scales a background sized for the standard screen so that it also covers other ratios. The scale
// is replaced, not multiplied, so any earlier scale is lost.
class UIBackgroundAdjustor : public engine::Component {
public:
    float standard_width = 576, standard_height = 1024;
    void Awake() override;
    template <class V> void Visit(V& v) { v("standard_width", standard_width); v("standard_height", standard_height); }
    void Deserialize(const engine::Fields& f) override;
};

// Looks for the UI root among its parents, so it has to sit below one; otherwise the camera keeps
// its size.
class FullScreenAdapat : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    void Start() override;
    template <class V> void Visit(V& v) { v("camera", camera); }
    void Deserialize(const engine::Fields& f) override;
};

// --- sprite animation and countdown ------------------------------------------------

enum class SpriteAnimMode { Once = 0, Loop = 1, PingPong = 2 };
// One name per enumerator, in the order of the values; a new mode needs its name at the same
// position.
constexpr std::array<std::string_view, 3> FieldNames(SpriteAnimMode) { return {"Once", "Loop", "PingPong"}; }

// One key of a curve as templates write it.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    template <class V> void Visit(V& v) {
        v("time", time); v("value", value); v("inTangent", inTangent); v("outTangent", outTangent);
    }
};

// Shows numbered images by setting the sprite's name to prefix plus frame number, so prefix "run_"
// and frame 3 give "run_3". Nothing is shown while the prefix is empty. Frames come either at an
// even pace or from a curve, chosen by curveMode.
class NSpriteAnimation : public engine::Component {
public:
    int fps = 30;
    widgets::AnimationCurve curve;
    std::string prefix;
    SpriteAnimMode mode = SpriteAnimMode::Once;
    bool snap = true;
    int fromIndex = 0, toIndex = 0;
    bool curveMode = false;
    bool playInStart = false;
    // Seconds between two passes of an evenly timed Loop or PingPong.
    float loopWait = 2;
    bool isForward = true;
    engine::Ref<widgets::Sprite> sprite;
    // Seconds into the current pass; negative while waiting for the next one.
    float animCount = 0;
    bool isPlaying = false;
    float delay = 0;
    // Run once when a pass in Once mode ends, then dropped. It survives Stop and a new Play, so it
    // fires at the end of whichever run finishes first.
    std::function<void()> onceFinishCallBack;
    std::function<void()> indexCB;
    int cbIndex = 0;

    // Resumes where Stop left off; the overloads with indices begin again from the first frame.
    void Play() { isPlaying = true; }
    void ResetPlay();
    void Play(int from, int to);
    void Play(const std::string& pre, int from, int to);
    void Stop() { isPlaying = false; }
    void PlayOnCB(std::function<void()> act, int cbIndex, int from, int to);

    void Start() override;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("fps", fps);
        // Templates hold a plain list of keys; it is converted here and replaces the whole curve
        // instead of adding to it.
        v("curve", engine::Via<std::vector<CurveKey>>([this](const std::vector<CurveKey>& keys) {
            std::vector<widgets::Keyframe> k;
            for (const CurveKey& c : keys) k.emplace_back(c.time, c.value, c.inTangent, c.outTangent);
            curve = widgets::AnimationCurve(std::move(k));
        }));
        v("prefix", prefix); v("mode", mode); v("snap", snap); v("fromIndex", fromIndex);
        v("toIndex", toIndex); v("curveMode", curveMode); v("playInStart", playInStart); v("loopWait", loopWait);
        v("isForward", isForward); v("sprite", sprite); v("delay", delay);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    void EvenStep(float dt);
    void CurveStep(float dt);
    void Finish();
};

// Shows a number that shrinks into place each second until it reaches zero. Begin is the entry
// point, as it sets the target, number and callback that Play relies on.
class NSpringCountDown : public engine::Component {
public:
    int cur = 0;
    std::function<void()> cb;
    engine::Ref<engine::GameObject> target;

    static void Begin(engine::GameObject* target, int src, std::function<void()> callback);
    void Play();
    // Called by the scale tween when a number has finished; it steps down, then either plays the
    // next number or clears the label and calls back.
    void RedCallBack();

private:
    engine::Ref<widgets::Label> label_;
};
