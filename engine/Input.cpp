/*
 * Turns queued input events into the touch, key, mouse and axis state that a frame reads. The
 * press, move, release, key and axis calls only append to one queue, and the start-of-frame step
 * replays it in order, so queries see an event once a later frame has begun. State that lasts one
 * frame is dropped before the replay, while held keys and unfinished touches carry over.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/EngineState.h"

namespace engine {

// Applied at the start of each frame: last frame's ended touches go, held
// touches turn Stationary, then the queued events up to the next barrier.
void EngineState::InputBeginFrame() {
    // An ended touch stays listed for the rest of its frame so callers can see the Ended phase,
    // and goes here before new events are applied.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    keysDown.clear();
    keysUp.clear();
    axes.clear();
    while (!inputEvents.empty()) {
        InputEvent e = inputEvents.front();
        inputEvents.pop_front();
        // The barrier itself is consumed; whatever follows it stays queued for the next frame.
        if (e.kind == 5) break;
        auto find = [&](int id) {
            return std::find_if(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        };
        switch (e.kind) {
            case 0: {
                auto it = find(e.finger);
                if (it != touches.end()) {
                    it->position = e.pos;
                    it->phase = TouchPhase::Began;
                } else {
                    Touch t;
                    t.fingerId = e.finger;
                    t.position = e.pos;
                    t.phase = TouchPhase::Began;
                    touches.push_back(t);
                }
                mousePos = {e.pos.x, e.pos.y, 0};
                break;
            }
            case 1: {
                auto it = find(e.finger);
                if (it == touches.end()) break;
                it->deltaPosition = e.pos - it->position;
                it->position = e.pos;
                // A touch pressed and moved in one frame stays Began, otherwise its start would
                // never be seen.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                mousePos = {e.pos.x, e.pos.y, 0};
                break;
            }
            case 2: {
                auto it = find(e.finger);
                if (it != touches.end()) it->phase = TouchPhase::Ended;
                break;
            }
            case 3:
                // A repeated key down while the key is held is not reported again. Down and up in
                // one batch fill both lists, yet leave the key not held.
                if (!keysHeld[e.key]) keysDown.push_back(e.key);
                keysHeld[e.key] = true;
                break;
            case 4:
                if (keysHeld[e.key]) keysUp.push_back(e.key);
                keysHeld[e.key] = false;
                break;
            // Movements add up within a frame: 0.25 and then 0.5 read as 0.75.
            case 6: axes[e.axis] += e.pos.x; break;
            default: break;
        }
    }
}

int Input::touchCount() { return static_cast<int>(St().touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = St().touches;
    // An index out of range gives a default Touch instead of failing.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return St().touches; }

bool Input::GetKey(KeyCode k) {
    auto& h = St().keysHeld;
    auto it = h.find(k);
    return it != h.end() && it->second;
}
bool Input::GetKeyDown(KeyCode k) {
    auto& v = St().keysDown;
    return std::find(v.begin(), v.end(), k) != v.end();
}
bool Input::GetKeyUp(KeyCode k) {
    auto& v = St().keysUp;
    return std::find(v.begin(), v.end(), k) != v.end();
}
static KeyCode MouseKey(int b) {
    // Other button numbers become None, which reads as up unless an event for None itself was
    // queued.
    return b == 0 ? KeyCode::Mouse0 : b == 1 ? KeyCode::Mouse1 : b == 2 ? KeyCode::Mouse2 : KeyCode::None;
}
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vector3 Input::mousePosition() { return St().mousePos; }
bool Input::anyKeyDown() { return !St().keysDown.empty(); }
float Input::GetAxis(const std::string& name) {
    auto& a = St().axes;
    auto it = a.find(name);
    return it == a.end() ? 0.0f : it->second;
}

void Input::PressTouch(int fingerId, Vector2 p) { St().inputEvents.push_back({0, fingerId, p, KeyCode::None}); }
void Input::MoveTouch(int fingerId, Vector2 p) { St().inputEvents.push_back({1, fingerId, p, KeyCode::None}); }
void Input::ReleaseTouch(int fingerId) { St().inputEvents.push_back({2, fingerId, {}, KeyCode::None}); }
void Input::KeyDown(KeyCode k) { St().inputEvents.push_back({3, 0, {}, k}); }
void Input::KeyUp(KeyCode k) { St().inputEvents.push_back({4, 0, {}, k}); }
// Takes effect at once, bypassing the queue; a press or move still queued overwrites it when
// replayed.
void Input::SetMousePosition(Vector3 p) { St().mousePos = p; }
void Input::MoveAxis(const std::string& name, float value) {
    St().inputEvents.push_back({6, 0, {value, 0.0f}, KeyCode::None, name});
}
void Input::Tap(int fingerId, Vector2 p) {
    auto& q = St().inputEvents;
    q.push_back({0, fingerId, p, KeyCode::None});
    // Without the barrier both events would land in one frame and the touch would go straight to
    // Ended. With it, frame 1 shows Began and frame 2 shows Ended.
    q.push_back({5, 0, {}, KeyCode::None});
    q.push_back({2, fingerId, {}, KeyCode::None});
}

}  // namespace engine
