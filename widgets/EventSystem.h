#pragma once
// Touch routing: the event system finds the object under a touch (depth and
// clipping decide) and tells it what the finger did.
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
//   return key  OnKey(Return) to the selected object (the last one clicked,
//               until a press elsewhere deselects it with OnSelect(false))
//   lists       a press on an object in a scroll view's content (a row, its
//               text or picture, a button in it, the view's own area between
//               the rows) also presses the view (a fling stops under the
//               finger). Once the finger drags, the view that moves along the
//               drag (ScrollFor) takes it: the object hears OnDragStart and
//               OnScrollTaken, then nothing more of the drag (no tap comes of
//               it) until its OnPress(false); the view moves with the finger.
//               A handler that keeps its drags (KeepsDrags) is not passed over.
// Deltas are screen pixels. `hoveredObject` is the object under the touch
// being handled, read by handlers during their call.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/ScrollView.h"
#include "widgets/TouchHandler.h"
#include "widgets/Widget.h"

namespace widgets {

// One finger as the event system follows it.
struct TouchState {
    int fingerId = -1;
    Vector2 pos, lastPos, delta, totalDelta;
    engine::Ref<GameObject> pressed;  // what the press hit
    engine::Ref<GameObject> current;  // what is under the finger now
    engine::Ref<ScrollView> scroll;   // the list the press is in, pressed with it
    bool dragStarted = false;
    bool scrolling = false;  // the drag went to `scroll`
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
    // Forget the cached hit areas (taken again at the next ray cast). Touch
    // areas, widgets and panels call it when they are enabled, disabled or
    // destroyed; moves and field changes are found without it.
    static void Invalidate();
    // The scroll view a drag started on `pressed` moves: the one its
    // DragScrollView names, else the nearest one at or above it that can
    // move and moves along `direction` (zero: any; none along it: the
    // nearest); null when a handler on the object keeps its drags.
    static ScrollView* ScrollFor(GameObject* pressed, Vector2 direction = {});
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

    // Where a widget or collider's object lies in the draw order, bottom
    // first: its layer, when the thing that opened that layer was opened, the
    // sorting order, the nearest panel's depth (the widget's own depth follows).
    struct DrawKey {
        int layer = 0;
        std::uint64_t opened = 0;
        int order = 0, panelDepth = 0;
        auto operator<=>(const DrawKey&) const = default;
    };
    static DrawKey KeyOf(const GameObject* go);
    // The hit areas as the last ray cast used them (benchmarks, snapshot).
    struct HitEntry {
        Box box;   // world
        Box clip;  // world
        GameObject* go = nullptr;
        int layer = 0;
        std::uint64_t opened = 0;
        int order = 0, panelDepth = 0, depth = 0;
        std::size_t seq = 0;
    };
    static const std::vector<HitEntry>& hitEntries();
    // How often the hit areas were taken since the start (tests and benchmarks).
    static std::size_t hitAreaRebuilds();
    // Draw-order key of a widget or collider's object: sorting order, panel depth.
    static void PanelKey(const GameObject* go, int& order, int& panelDepth);
};

}  // namespace widgets
