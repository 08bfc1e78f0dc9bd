#pragma once
// Drives the UI the way a person would, for tests and the demo: touches at a
// point or on an object found by path, drags, waits (always bounded) for an
// object or a text to appear, and snapshots of the screen.
//
//   widgets::UIDriver ui;              // frames of 1/30 s
//   ui.Tap("Dailog/SpriteBg/BtnConfirm");
//   ASSERT_TRUE(ui.WaitForText("Warning", 2.0));
//   std::cout << ui.Snapshot();
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace widgets {

class Widget;

class UIDriver {
public:
    explicit UIDriver(double frameSeconds = 1.0 / 30) : dt_(frameSeconds) {}

    // Runs frames of the engine.
    void Frames(int n = 1);
    void Seconds(double s);

    // An active object by "a/b/c" path from a root object, or by a path that
    // ends the object's own path, or by name; null when none.
    static engine::GameObject* Find(std::string_view path);
    // Every object the path names, the one Find takes first: a name or the
    // end of a path may fit several (the same card in two rows of a list).
    static std::vector<engine::GameObject*> FindAll(std::string_view path);
    // The centre of the object's touch area (or widget) in screen pixels.
    static std::optional<engine::Vector2> ScreenPointOf(std::string_view path);
    static std::optional<engine::Vector2> ScreenPointOf(const engine::GameObject* go);
    // The object a touch at the point would reach.
    static engine::GameObject* ObjectAt(engine::Vector2 screen);

    // Press and release in two frames. False when the path is not found.
    bool Tap(engine::Vector2 screen);
    bool Tap(std::string_view path);
    void Press(engine::Vector2 screen);
    bool Press(std::string_view path);
    void MoveTo(engine::Vector2 screen);
    void Release();
    // Press at `from`, move to `to` in `steps` frames, release unless told not to.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 5, bool release = true);
    bool Drag(std::string_view path, engine::Vector2 by, int steps = 5, bool release = true);
    engine::Vector2 position() const { return pos_; }
    // A key down in one frame and up in the next (the keyboard's return key, say).
    void Key(engine::KeyCode key);

    // Ticks until the condition holds or `timeout` seconds of frames have run.
    bool WaitUntil(const std::function<bool()>& cond, double timeout);
    bool WaitFor(std::string_view path, double timeout);
    // A visible label shows this text (markup removed), in whole or in part.
    bool WaitForText(std::string_view text, double timeout);
    static bool TextVisible(std::string_view text);
    // How much of a widget a player sees: nothing, a part (cut by a clip), or all of it.
    enum class Seen { None, Part, Whole };
    static Seen SeenOf(const Widget* w);
    static std::string Snapshot();

    int finger = 0;

private:
    double dt_;
    engine::Vector2 pos_;
    bool down_ = false;
};

}  // namespace widgets
