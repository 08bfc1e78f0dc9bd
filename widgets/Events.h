#pragma once
// Touches: box colliders that catch them, the event system that finds the
// object under a touch (depth and clipping decide) and tells it what the
// finger did, per-object listeners and triggers, buttons, and the UI camera.
//
// What an object under a touch is told, in order:
//   press       OnPress(true) to the object hit
//   move        OnDragStart once the finger has moved more than dragThreshold,
//               then OnDrag(delta) for every move; OnDragOut(dragged) to the
//               object the finger leaves and OnDragOver(dragged) to the one it
//               enters
//   release     OnPress(false) to the pressed object; OnClick when it is still
//               under the finger and no drag started; OnDragEnd after a drag;
//               OnDrop(dragged) to the object under the finger when that is
//               another one
// Deltas are screen pixels. `hoveredObject` is the object under the touch
// being handled, read by handlers during their call.
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Widgets.h"

namespace widgets {

// Implemented by components that want touches on their object.
class TouchHandler {
public:
    virtual void OnPress(bool /*pressed*/) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    virtual void OnDrag(Vector2 /*delta*/) {}
    virtual void OnDragOver(GameObject* /*dragged*/) {}
    virtual void OnDragOut(GameObject* /*dragged*/) {}
    virtual void OnDragEnd() {}
    virtual void OnDrop(GameObject* /*dragged*/) {}
    virtual void OnSelect(bool /*selected*/) {}

protected:
    ~TouchHandler() = default;
};

// Catches touches over its box (centre and size in the object's space; a
// zero size takes the widget on the same object). Also answers 3D rays.
class BoxCollider : public engine::Component {
public:
    Vector3 center;
    Vector3 size;
    bool isTrigger = false;

    // The touch area in the object's space.
    Box localBox() const;
    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const engine::Fields& f) override;
    static const std::vector<BoxCollider*>& all();

private:
    std::size_t slot_ = static_cast<std::size_t>(-1);
};

// A collider fitted to the object's widget.
BoxCollider* AddCollider(GameObject* go);

struct RaycastHit3D {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0;
};
// Nearest collider along the ray whose object's layer is in the mask (the
// collider's box taken as a box with that depth; zero depth: a flat face).
bool Raycast3D(const engine::Ray& ray, float maxDistance, int layerMask, RaycastHit3D& hit);

// One finger as the event system follows it.
struct TouchState {
    int fingerId = -1;
    Vector2 pos, lastPos, delta, totalDelta;
    engine::Ref<GameObject> pressed;  // what the press hit
    engine::Ref<GameObject> current;  // what is under the finger now
    bool dragStarted = false;
    bool down = false;
};

class EventSystem {
public:
    EventSystem() = delete;

    // Runs once per frame (the first UI component's update calls it):
    // reads the engine's touches and tells the objects.
    static void Process();
    // The object whose collider is on top at a screen point, or null.
    static GameObject* Raycast(Vector2 screen);
    // Screen point to the UI's world plane (through the main UI camera when
    // there is one, else the standard view: orthographic size 1 at the origin).
    static Vector3 ScreenToWorld(Vector2 screen);
    static Vector2 WorldToScreen(Vector3 world);
    // Forget the cached hit areas (taken again at the next ray cast).
    static void Invalidate();
    // Sends one event to every enabled touch handler on the object.
    static void Notify(GameObject* go, const std::function<void(TouchHandler&)>& call);

    static inline engine::Ref<GameObject> hoveredObject;
    static inline engine::Ref<GameObject> selectedObject;
    static inline TouchState* currentTouch = nullptr;
    static inline int currentTouchID = -1;
    static inline float dragThreshold = 2.0f;  // screen pixels before a move counts as a drag
    // Fingers down now, in the order they went down.
    static int touchCount();
    static const TouchState* GetTouch(int index);
    static std::vector<TouchState>& touches();
    // Drops every finger and the caches (a new engine, a test's start).
    static void Reset();

    // The hit areas as the last ray cast used them (benchmarks, snapshot).
    struct HitEntry {
        Box box;   // world
        Box clip;  // world
        GameObject* go = nullptr;
        int order = 0, panelDepth = 0, depth = 0;
        std::size_t seq = 0;
    };
    static const std::vector<HitEntry>& hitEntries();
    // Draw-order key of a widget or collider's object: sorting order, panel depth.
    static void PanelKey(const GameObject* go, int& order, int& panelDepth);
};

// The UI camera: carries the camera that draws (and rays) the UI. Its update
// runs the event system.
class UICamera : public engine::Component {
public:
    int eventReceiverMask = -1;
    engine::Camera* camera() const { return GetComponent<engine::Camera>(); }
    // The first enabled UI camera's camera.
    static engine::Camera* mainCamera();
    static UICamera* first();
    static engine::Ray ScreenPointToRay(Vector2 screen);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { EventSystem::Process(); }
    static const std::vector<UICamera*>& list();
};

// Per-object delegates for every touch event; other components subscribe.
class EventListener : public engine::Component, public TouchHandler {
public:
    std::function<void(GameObject*, bool)> onPress;
    std::function<void(GameObject*)> onClick;
    std::function<void(GameObject*)> onDragStart;
    std::function<void(GameObject*, Vector2)> onDrag;
    std::function<void(GameObject*, GameObject*)> onDragOver;
    std::function<void(GameObject*, GameObject*)> onDragOut;
    std::function<void(GameObject*)> onDragEnd;
    std::function<void(GameObject*, GameObject*)> onDrop;
    std::function<void(GameObject*, bool)> onSelect;

    static EventListener* Get(GameObject* go);

    void OnPress(bool p) override { if (onPress) onPress(&gameObject(), p); }
    void OnClick() override { if (onClick) onClick(&gameObject()); }
    void OnDragStart() override { if (onDragStart) onDragStart(&gameObject()); }
    void OnDrag(Vector2 d) override { if (onDrag) onDrag(&gameObject(), d); }
    void OnDragOver(GameObject* g) override { if (onDragOver) onDragOver(&gameObject(), g); }
    void OnDragOut(GameObject* g) override { if (onDragOut) onDragOut(&gameObject(), g); }
    void OnDragEnd() override { if (onDragEnd) onDragEnd(&gameObject()); }
    void OnDrop(GameObject* g) override { if (onDrop) onDrop(&gameObject(), g); }
    void OnSelect(bool s) override { if (onSelect) onSelect(&gameObject(), s); }
};

// Lists of callbacks per event; screens bind buttons through these.
class EventTrigger : public engine::Component, public TouchHandler {
public:
    using List = std::vector<std::function<void()>>;
    List onPress, onRelease, onClick, onDragStart, onDrag, onDragOver, onDragOut, onDragEnd, onDrop;
    Vector2 lastDelta;  // delta of the drag being delivered

    static EventTrigger* Get(GameObject* go);
    void OnPress(bool p) override { Fire(p ? onPress : onRelease); }
    void OnClick() override { Fire(onClick); }
    void OnDragStart() override { Fire(onDragStart); }
    void OnDrag(Vector2 d) override { lastDelta = d; Fire(onDrag); }
    void OnDragOver(GameObject*) override { Fire(onDragOver); }
    void OnDragOut(GameObject*) override { Fire(onDragOut); }
    void OnDragEnd() override { Fire(onDragEnd); }
    void OnDrop(GameObject*) override { Fire(onDrop); }

private:
    void Fire(const List& l);
};

// A clickable widget: colour states on its target and click callbacks.
class Button : public engine::Component, public TouchHandler {
public:
    engine::Ref<GameObject> tweenTarget;  // the object whose widget takes the state colour; own when empty
    Color hover{0.88f, 0.88f, 0.88f, 1};
    Color pressedColor{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    std::vector<std::function<void()>> onClick;

    bool isEnabled() const;
    void SetEnabled(bool on);
    void Start() override;
    void OnPress(bool p) override;
    void OnClick() override;

private:
    void SetStateColor(Color c);
    Color defaultColor_{1, 1, 1, 1};
    bool haveDefault_ = false;
};

}  // namespace widgets
