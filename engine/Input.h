#pragma once
// Touches and keys injected by tests or the host; read by components during
// the frame. Injected events become visible at the next Tick; "down"/"up"
// flags last one frame.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode {
    None, Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Mouse0, Mouse1, Mouse2,
    F1, F2, F3, LeftShift,
};

class Input {
public:
    Input() = delete;
    static int touchCount();
    static Touch GetTouch(int index);  // a default touch when out of range
    static const std::vector<Touch>& touches();
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static bool anyKeyDown();
    // This frame's movement of a named axis ("Mouse X", "Mouse Y", "Mouse ScrollWheel"); 0 when still.
    static float GetAxis(const std::string& name);

    // Injection. A touch goes Began at the frame it is pressed, Moved (or
    // Stationary) while held, Ended at the frame it is released.
    static void PressTouch(int fingerId, Vector2 screenPos);
    static void MoveTouch(int fingerId, Vector2 screenPos);
    static void ReleaseTouch(int fingerId);
    static void KeyDown(KeyCode k);
    static void KeyUp(KeyCode k);
    static void SetMousePosition(Vector3 p);
    // The axis moves by `value` in the next frame only.
    static void MoveAxis(const std::string& name, float value);
    // Press then release in consecutive frames: a tap at a point.
    static void Tap(int fingerId, Vector2 screenPos);
};

// The host's mouse pointer.
class Cursor {
public:
    static inline bool visible = true;
};

}  // namespace engine
