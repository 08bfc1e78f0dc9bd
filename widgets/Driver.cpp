/*
 * Drives the running app from code: it feeds touches and keys into the input state and ticks the
 * engine so the app can react. EachNamed turns a path into objects, ScreenPointOf turns an object
 * into a screen point, and the touch calls act on that point. The finger's position and down state
 * are kept between calls, so Press, MoveTo and Release in that order form one gesture. The waiting
 * calls tick until their condition holds, while the text and visibility queries read the visible
 * widgets without ticking.
 */
#include "widgets/Driver.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventSystem.h"
#include "widgets/Label.h"
#include "widgets/Snapshot.h"
#include "widgets/Widget.h"

namespace widgets {

void UIDriver::Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(dt_);
}

void UIDriver::Seconds(double s) {
    // Rounds up to whole frames, at least one: 0.25 s at 0.1 s a frame runs 3. The small
    // subtraction keeps a quotient a hair above 3 from costing a fourth frame.
    const int n = std::max(1, static_cast<int>(std::ceil(s / dt_ - 1e-9)));
    Frames(n);
}

static bool EndsWith(std::string_view s, std::string_view suffix) {
    if (suffix.size() > s.size()) return false;
    if (s.substr(s.size() - suffix.size()) != suffix) return false;
    // The match must begin at a path part: "Panel/Ok" fits "Root/Panel/Ok" but not
    // "Root/MyPanel/Ok". The length test comes first, so the index never falls below zero.
    return s.size() == suffix.size() || s[s.size() - suffix.size() - 1] == '/';
}

// Hands `take` each object the path names, in the order Find prefers them,
// until it says it has enough.
template <class Take>
static void EachNamed(std::string_view path, Take take) {
    if (path.empty()) return;
    if (engine::GameObject* g = engine::GameObject::Find(path); g && !g->destroyPending() && take(g)) return;
    // Objects the UI knows (widgets, touch areas), including those kept across loads.
    auto match = [&](engine::GameObject& g) {
        return g.activeInHierarchy() && !g.destroyPending() && EndsWith(g.transform().path(), path);
    };
    for (BoxCollider* c : BoxCollider::all())
        if (engine::IsAlive(c) && match(c->gameObject()) && take(&c->gameObject())) return;
    for (Widget* w : Widget::all())
        if (engine::IsAlive(w) && match(w->gameObject()) && take(&w->gameObject())) return;
    // Ancestors of widgets (groups without a widget of their own).
    for (Widget* w : Widget::all()) {
        if (!engine::IsAlive(w)) continue;
        for (engine::GameObject* g = w->gameObject().parentObject(); g; g = g->parentObject())
            if (match(*g) && take(g)) return;
    }
}

engine::GameObject* UIDriver::Find(std::string_view path) {
    engine::GameObject* found = nullptr;
    EachNamed(path, [&](engine::GameObject* g) {
        found = g;
        return true;
    });
    return found;
}

std::vector<engine::GameObject*> UIDriver::FindAll(std::string_view path) {
    std::vector<engine::GameObject*> all;
    EachNamed(path, [&](engine::GameObject* g) {
        // One object can turn up several times, as a collider, as a widget and as the ancestor of
        // many widgets. Returning false below keeps the walk going to its end.
        if (std::find(all.begin(), all.end(), g) == all.end()) all.push_back(g);
        return false;
    });
    return all;
}

std::optional<engine::Vector2> UIDriver::ScreenPointOf(const engine::GameObject* go) {
    if (!go) return std::nullopt;
    Box b;
    // The collider comes before the widget, since its box is the area that catches touches.
    if (auto* c = go->GetComponent<BoxCollider>()) b = c->localBox();
    else if (auto* w = go->GetComponent<Widget>()) b = w->localRect();
    const Vector3 centre = go->transform().TransformPoint({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 0});
    return EventSystem::WorldToScreen(centre);
}

std::optional<engine::Vector2> UIDriver::ScreenPointOf(std::string_view path) { return ScreenPointOf(Find(path)); }

engine::GameObject* UIDriver::ObjectAt(engine::Vector2 screen) {
    EventSystem::Invalidate();
    return EventSystem::Raycast(screen);
}

void UIDriver::Key(engine::KeyCode key) {
    engine::Input::KeyDown(key);
    Frames(1);
    // Press and release get a frame each, so code that polls either one sees it; XUIManage, for
    // one, acts on the release.
    engine::Input::KeyUp(key);
    Frames(1);
}

bool UIDriver::Tap(engine::Vector2 screen) {
    // True says only that the touch was sent, not that something took it.
    Press(screen);
    Release();
    return true;
}

bool UIDriver::Tap(std::string_view path) {
    auto p = ScreenPointOf(path);
    if (!p) return false;
    return Tap(*p);
}

void UIDriver::Press(engine::Vector2 screen) {
    pos_ = screen;
    down_ = true;
    engine::Input::PressTouch(finger, screen);
    Frames(1);
}

bool UIDriver::Press(std::string_view path) {
    auto p = ScreenPointOf(path);
    if (!p) return false;
    Press(*p);
    return true;
}

void UIDriver::MoveTo(engine::Vector2 screen) {
    pos_ = screen;
    engine::Input::MoveTouch(finger, screen);
    Frames(1);
}

void UIDriver::Release() {
    // Does nothing with no finger down, so a second call costs no frame.
    if (!down_) return;
    down_ = false;
    engine::Input::ReleaseTouch(finger);
    Frames(1);
}

void UIDriver::Drag(engine::Vector2 from, engine::Vector2 to, int steps, bool release) {
    Press(from);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Four steps stop at 0.25, 0.5, 0.75 and exactly 1 of the way. With the press and the
        // release that makes six frames.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveTo(from + (to - from) * t);
    }
    // Without the release the finger stays down, and the caller can go on with MoveTo or Release.
    if (release) Release();
}

bool UIDriver::Drag(std::string_view path, engine::Vector2 by, int steps, bool release) {
    auto p = ScreenPointOf(path);
    if (!p) return false;
    Drag(*p, *p + by, steps, release);
    return true;
}

bool UIDriver::WaitUntil(const std::function<bool()>& cond, double timeout) {
    // Tested before any frame, so a condition that already holds costs no time; after that it is
    // tested once a frame.
    if (cond()) return true;
    const int limit = std::max(1, static_cast<int>(std::ceil(timeout / dt_)));
    for (int i = 0; i < limit; ++i) {
        Frames(1);
        if (cond()) return true;
    }
    return false;
}

bool UIDriver::WaitFor(std::string_view path, double timeout) {
    // Copied, so the text stays valid whatever the frames do to the caller's buffer.
    const std::string p(path);
    return WaitUntil([&] { return Find(p) != nullptr; }, timeout);
}

UIDriver::Seen UIDriver::SeenOf(const Widget* w) {
    if (!w) return Seen::None;
    Vector3 c[4];
    w->worldCorners(c);
    const Vector2 a = EventSystem::WorldToScreen(c[0]), b = EventSystem::WorldToScreen(c[2]);
    for (const SnapshotItem& i : VisibleWidgets())
        if (i.widget == w) {
            // One pixel of slack allows for rounding: a widget 100.4 pixels wide rounds to 100 and
            // counts as whole when seen at 99 to 101, as a part at 98.
            const bool whole = std::abs(i.w - std::lround(std::fabs(b.x - a.x))) <= 1 &&
                               std::abs(i.h - std::lround(std::fabs(b.y - a.y))) <= 1;
            return whole ? Seen::Whole : Seen::Part;
        }
    return Seen::None;
}

bool UIDriver::TextVisible(std::string_view text) {
    // Searches the processed text of each label, so the match is against that rather than the raw
    // text.
    for (const auto& i : VisibleWidgets())
        if (auto* l = dynamic_cast<Label*>(i.widget); l && l->processedText().find(text) != std::string::npos) return true;
    return false;
}

bool UIDriver::WaitForText(std::string_view text, double timeout) {
    const std::string t(text);
    return WaitUntil([&] { return TextVisible(t); }, timeout);
}

std::string UIDriver::Snapshot() { return widgets::Snapshot(); }

}  // namespace widgets
