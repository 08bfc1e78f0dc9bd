#include "widgets/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/BoxCollider.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/UICamera.h"
#include "widgets/TouchHandler.h"
#include "widgets/Widget.h"

namespace widgets {

// --- event system --------------------------------------------------------------

namespace {
// What a touch area was taken from, so the next frame can tell whether it
// still holds without taking it again.
struct Source {
    const Widget* widget = nullptr;  // the one on the collider's object, when any
    Vector3 center, size;
    int width = 0, height = 0, depth = 0;
    Pivot pivot = Pivot::Center;
    bool trigger = false;
    bool childDepth = false;  // no own widget: the depth is the lowest of the widgets below
    std::ptrdiff_t entry = -1;  // its hit entry, when it has one
};
struct PanelState {
    const Panel* panel = nullptr;
    Clipping clipping = Clipping::None;
    Vector4 region;
    Vector2 offset;
    int depth = 0, sortingOrder = 0;
    bool enabled = false;
    Layer layer = Layer::Inherit;
    std::uint64_t opened = 0;
    explicit PanelState(const Panel* p)
        : panel(p), clipping(p->clipping), region(p->baseClipRegion), offset(p->clipOffset), depth(p->depth),
          sortingOrder(p->sortingOrder), enabled(p->enabled()), layer(p->layer()), opened(p->opened()) {}
    bool Same(const Panel& p) const {
        return p.clipping == clipping && p.baseClipRegion == region && p.clipOffset == offset && p.depth == depth &&
               p.sortingOrder == sortingOrder && p.enabled() == enabled && p.layer() == layer && p.opened() == opened;
    }
};
// The hit areas are taken again only when something they were taken from
// changed: the set of touch areas, widgets or panels (their enable, disable
// and destruction call Invalidate), a move of a transform under a touch area
// (counted by the watched transforms; only the areas that moved are taken
// again), or a field of a touch area, its widget or a panel above it (looked
// at once a frame, before the first touch uses the areas, and compared only
// after a write of such a field: see AreaField; only the areas whose fields
// changed are taken again, a changed panel takes them all).
struct Cache {
    std::vector<EventSystem::HitEntry> entries;
    std::vector<Source> sources;    // one per touch area of the list, in its order
    std::vector<PanelState> panels;  // every panel the clips and draw keys read
    std::vector<std::size_t> childDepth;  // sources whose depth is that of the widgets below
    bool valid = false;
    std::int64_t checkedFrame = -1;
    std::uint64_t moves = 0;  // Transform::watchedMoves() when taken
    std::uint64_t writes = 0;  // AreaFieldWrites() when the fields were last read
    std::size_t rebuilds = 0;
};
Cache& TheCache() {
    static Cache c;
    return c;
}
std::vector<TouchState>& Fingers() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<TouchState>();
    return v;
}
std::int64_t& LastProcessed() {
    static std::int64_t f = -1;
    return f;
}
const engine::Engine* LastEngine = nullptr;

struct PanelInfo {
    Box clip = Box::Everything();
    EventSystem::DrawKey key;
};

// The nearest panel's clip and draw key for objects under `g`, memoised per
// object for one rebuild (siblings share their parent's answer).
// Keeps the state of a panel and of those above it, which its clip and draw key read.
void Remember(const GameObject* g, std::vector<PanelState>& panels) {
    for (const GameObject* o = g; o; o = o->parentObject())
        for (const auto& comp : o->components())
            if (auto* p = dynamic_cast<const Panel*>(comp.get())) panels.emplace_back(p);
}

const PanelInfo& PanelOf(GameObject* g, std::unordered_map<const GameObject*, PanelInfo>& memo,
                         std::vector<PanelState>& panels) {
    static const PanelInfo none;
    if (!g) return none;
    if (auto it = memo.find(g); it != memo.end()) return it->second;
    PanelInfo info;
    if (Panel* p = Panel::On(g)) {
        info.clip = p->combinedWorldClip();
        info.key = EventSystem::KeyOf(g);
        Remember(g, panels);
    } else {
        info = PanelOf(g->parentObject(), memo, panels);
    }
    return memo.emplace(g, info).first->second;
}

// The depth of a scroll view's own area: under every widget of its panel.
constexpr int kBehindContent = std::numeric_limits<int>::min() / 2;

int LowestDepthBelow(const GameObject* go) {
    int depth = 0;
    bool any = false;
    for (Widget* w : go->GetComponentsInChildren<Widget>()) {
        depth = any ? std::min(depth, w->depth.get()) : w->depth.get();
        any = true;
    }
    return depth;
}

// The world box of a touch area and the clip and draw key of the panel it is under.
void PlaceEntry(EventSystem::HitEntry& e, const BoxCollider& col, const Widget* w, const engine::Matrix4x4& m,
                std::unordered_map<const GameObject*, PanelInfo>& memo, std::vector<PanelState>& panels) {
    GameObject* go = &col.gameObject();
    const Box lb = (col.size.x == 0 && col.size.y == 0 && w) ? w->localRect() : col.localBox();
    const Vector3 p[4] = {m.MultiplyPoint3x4({lb.xMin, lb.yMin, 0}), m.MultiplyPoint3x4({lb.xMin, lb.yMax, 0}),
                          m.MultiplyPoint3x4({lb.xMax, lb.yMax, 0}), m.MultiplyPoint3x4({lb.xMax, lb.yMin, 0})};
    e.box = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Vector3& q : p) {
        e.box.xMin = std::min(e.box.xMin, q.x);
        e.box.yMin = std::min(e.box.yMin, q.y);
        e.box.xMax = std::max(e.box.xMax, q.x);
        e.box.yMax = std::max(e.box.yMax, q.y);
    }
    // The touch area's own object is not memoised (one entry each would cost more than it saves).
    PanelInfo own;
    const PanelInfo* pip = &own;
    if (Panel* pn = Panel::On(go)) {
        own.clip = pn->combinedWorldClip();
        own.key = EventSystem::KeyOf(go);
        Remember(go, panels);
    } else {
        pip = &PanelOf(go->parentObject(), memo, panels);
    }
    e.clip = pip->clip;
    e.layer = pip->key.layer;
    e.opened = pip->key.opened;
    e.order = pip->key.order;
    e.panelDepth = pip->key.panelDepth;
}

void RebuildCache() {
    Cache& c = TheCache();
    c.entries.clear();
    c.sources.clear();
    c.panels.clear();
    c.childDepth.clear();
    c.writes = AreaFieldWrites();
    std::unordered_map<const GameObject*, PanelInfo> memo;
    std::size_t seq = 0;
    for (BoxCollider* col : BoxCollider::all()) {
        ++seq;
        Source& src = c.sources.emplace_back();
        if (!engine::IsAlive(col)) continue;
        GameObject* go = &col->gameObject();
        Widget* w = go->GetComponent<Widget>();
        src.widget = w;
        src.center = col->center;
        src.size = col->size;
        src.trigger = col->isTrigger;
        if (w) {
            src.width = w->width;
            src.height = w->height;
            src.depth = w->depth;
            src.pivot = w->pivot;
        }
        // Taking the pose also makes the next move of the object count (see Transform::Watch).
        const engine::Matrix4x4 m = go->transform().localToWorldMatrix();
        // An object on its way out keeps its entry until it goes (the ray cast passes over it).
        if (col->isTrigger || !go->activeInHierarchy()) continue;
        EventSystem::HitEntry e;
        e.go = go;
        e.seq = seq;
        PlaceEntry(e, *col, w, m, memo, c.panels);
        if (w) {
            e.depth = w->depth;
        } else if (col->behindContent) {
            e.depth = kBehindContent;
        } else {
            e.depth = LowestDepthBelow(go);
            src.childDepth = true;
            src.depth = e.depth;
            c.childDepth.push_back(c.sources.size() - 1);
        }
        src.entry = static_cast<std::ptrdiff_t>(c.entries.size());
        c.entries.push_back(e);
    }
    std::sort(c.panels.begin(), c.panels.end(), [](const PanelState& a, const PanelState& b) { return a.panel < b.panel; });
    c.panels.erase(std::unique(c.panels.begin(), c.panels.end(),
                               [](const PanelState& a, const PanelState& b) { return a.panel == b.panel; }),
                   c.panels.end());
    c.valid = true;
    c.moves = engine::Transform::watchedMoves();
    c.checkedFrame = engine::Time::frameCount();
    engine::Transform::ClearMovedWatched();
    ++c.rebuilds;
}

// Takes again the areas whose objects moved since they were taken; false when
// that is not the cheaper road or a move reached what the areas cannot follow
// one by one (a touch area of its own elsewhere, a new panel above one).
bool TakeMoved(Cache& c) {
    const auto& moved = engine::Transform::movedWatched();
    if (moved.size() > c.sources.size() / 4 + 16) return false;
    const auto& list = BoxCollider::all();
    if (list.size() != c.sources.size()) return false;
    std::unordered_map<const GameObject*, PanelInfo> memo;
    std::vector<PanelState> seen;
    for (engine::Transform* t : moved) {
        if (!t) continue;
        GameObject* go = &t->gameObject();
        const BoxCollider* col = nullptr;
        for (const auto& comp : go->components())
            if (auto* bc = dynamic_cast<const BoxCollider*>(comp.get())) {
                if (col) return false;  // two touch areas on one object: take them all
                col = bc;
            }
        if (!col || col->listIndex() >= list.size() || list[col->listIndex()] != col) return false;
        const Source& src = c.sources[col->listIndex()];
        const engine::Matrix4x4 m = t->localToWorldMatrix();  // also makes its next move count
        if (src.entry < 0) continue;
        seen.clear();
        PlaceEntry(c.entries[static_cast<std::size_t>(src.entry)], *col, src.widget, m, memo, seen);
        for (const PanelState& p : seen)
            if (!std::binary_search(c.panels.begin(), c.panels.end(), p,
                                    [](const PanelState& a, const PanelState& b) { return a.panel < b.panel; }))
                return false;
    }
    engine::Transform::ClearMovedWatched();
    c.moves = engine::Transform::watchedMoves();
    return true;
}

// Whether the areas still hold their fields: the depth of areas without a
// widget of their own (the widgets below may change without a write), and,
// after a write of an area field, every field, taking again the areas whose
// own fields changed. False when they must all be taken again (a panel
// changed, a touch area became or stopped being a trigger). The list itself
// is as it was (every change to it calls Invalidate), so its i-th touch area
// is the one source i was taken from.
bool FieldsHold(Cache& c) {
    const auto& list = BoxCollider::all();
    const std::size_t n = list.size();
    if (n != c.sources.size()) return false;
    for (std::size_t i : c.childDepth)
        if (LowestDepthBelow(&list[i]->gameObject()) != c.sources[i].depth) return false;
    const std::uint64_t writes = AreaFieldWrites();
    if (writes == c.writes) return true;
    for (const PanelState& p : c.panels)
        if (!p.Same(*p.panel)) return false;
    std::unordered_map<const GameObject*, PanelInfo> memo;
    std::vector<PanelState> seen;
    constexpr std::size_t kAhead = 32;  // the objects are spread over the heap: ask for them early
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(list[i + kAhead]);
            __builtin_prefetch(c.sources[i + kAhead].widget);
        }
        Source& s = c.sources[i];
        const BoxCollider* col = list[i];
        const Widget* w = s.widget;
        if (col->isTrigger != s.trigger) return false;
        if (col->center.get() == s.center && col->size.get() == s.size &&
            (!w || (w->width == s.width && w->height == s.height && w->depth == s.depth && w->pivot == s.pivot)))
            continue;
        s.center = col->center;
        s.size = col->size;
        if (w) {
            s.width = w->width;
            s.height = w->height;
            s.depth = w->depth;
            s.pivot = w->pivot;
        }
        const engine::Matrix4x4 m = col->gameObject().transform().localToWorldMatrix();  // keeps its moves counted
        if (s.entry < 0) continue;
        EventSystem::HitEntry& e = c.entries[static_cast<std::size_t>(s.entry)];
        seen.clear();
        PlaceEntry(e, *col, w, m, memo, seen);
        for (const PanelState& p : seen)
            if (!std::binary_search(c.panels.begin(), c.panels.end(), p,
                                    [](const PanelState& a, const PanelState& b) { return a.panel < b.panel; }))
                return false;
        if (w) e.depth = w->depth;
    }
    c.writes = writes;
    return true;
}

bool Above(const EventSystem::HitEntry& a, const EventSystem::HitEntry& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.opened != b.opened) return a.opened > b.opened;
    if (a.order != b.order) return a.order > b.order;
    if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.seq > b.seq;
}
}  // namespace

void EventSystem::PanelKey(const GameObject* go, int& order, int& panelDepth) {
    order = 0;
    panelDepth = 0;
    const Panel* nearest = go ? go->GetComponentInParent<Panel>() : nullptr;
    if (!nearest) return;
    panelDepth = nearest->depth;
    order = nearest->sortingOrder;
    for (const Panel* p = nearest->parentPanel(); p; p = p->parentPanel()) order = std::max(order, p->sortingOrder.get());
}

EventSystem::DrawKey EventSystem::KeyOf(const GameObject* go) {
    DrawKey k;
    const Panel* nearest = go ? go->GetComponentInParent<Panel>() : nullptr;
    if (!nearest) return k;
    k.panelDepth = nearest->depth;
    k.order = nearest->sortingOrder;
    bool layered = false;
    for (const Panel* p = nearest; p; p = p->parentPanel()) {
        k.order = std::max(k.order, p->sortingOrder.get());
        if (layered) continue;
        if (const Layer l = p->layer(); l != Layer::Inherit) {
            k.layer = static_cast<int>(l);
            k.opened = p->opened();
            layered = true;
        }
    }
    return k;
}

void EventSystem::Invalidate() { TheCache().valid = false; }

const std::vector<EventSystem::HitEntry>& EventSystem::hitEntries() {
    Cache& c = TheCache();
    bool fresh = c.valid && (c.moves == engine::Transform::watchedMoves() || TakeMoved(c));
    if (fresh && c.checkedFrame != engine::Time::frameCount()) {
        fresh = FieldsHold(c);
        c.checkedFrame = engine::Time::frameCount();
    }
    if (!fresh) RebuildCache();
    return c.entries;
}

std::size_t EventSystem::hitAreaRebuilds() { return TheCache().rebuilds; }

Vector3 EventSystem::ScreenToWorld(Vector2 s) {
    if (engine::Camera* cam = UICamera::mainCamera()) {
        Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, cam->nearClipPlane});
        return {w.x, w.y, 0};
    }
    const float hw = static_cast<float>(Root::ScreenW()) / 2, hh = static_cast<float>(Root::ScreenH()) / 2;
    return {(s.x - hw) / hh, (s.y - hh) / hh, 0};
}

Vector2 EventSystem::WorldToScreen(Vector3 w) {
    if (engine::Camera* cam = UICamera::mainCamera()) {
        Vector3 s = cam->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    const float hw = static_cast<float>(Root::ScreenW()) / 2, hh = static_cast<float>(Root::ScreenH()) / 2;
    return {w.x * hh + hw, w.y * hh + hh};
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    const auto& entries = hitEntries();
    const Vector3 w3 = ScreenToWorld(screen);
    const Vector2 w{w3.x, w3.y};
    const HitEntry* best = nullptr;
    for (const HitEntry& e : entries) {
        if (!e.box.Contains(w) || !e.clip.Contains(w) || e.go->destroyPending()) continue;
        if (!best || Above(e, *best)) best = &e;
    }
    return best ? best->go : nullptr;
}

ScrollView* EventSystem::ScrollFor(GameObject* pressed, Vector2 direction) {
    if (!engine::IsAlive(pressed) || pressed->destroyPending()) return nullptr;
    for (const auto& c : pressed->components())
        if (auto* h = dynamic_cast<const TouchHandler*>(c.get()); h && c->enabled() && h->KeepsDrags()) return nullptr;
    auto usable = [](const ScrollView* v) {
        return v && v->isActiveAndEnabled() && !v->gameObject().destroyPending() && (!v->disableDragIfFits || v->shouldMove());
    };
    if (auto* d = pressed->GetComponent<DragScrollView>(); d && d->enabled())
        if (ScrollView* v = d->view(); usable(v)) return v;
    ScrollView* nearest = nullptr;
    for (GameObject* g = pressed; g; g = g->parentObject()) {
        ScrollView* v = g->GetComponent<ScrollView>();
        if (!usable(v)) continue;
        if (v->MovesAlong(direction)) return v;
        if (!nearest) nearest = v;
    }
    return nearest;
}

void EventSystem::Notify(GameObject* go, const std::function<void(TouchHandler&)>& call) {
    if (!engine::IsAlive(go) || go->destroyPending()) return;
    std::vector<engine::Ref<engine::Component>> targets;
    for (const auto& c : go->components())
        if (dynamic_cast<TouchHandler*>(c.get()) && c->enabled() && !c->destroyPending()) targets.emplace_back(c.get());
    for (auto& r : targets) {
        engine::Component* c = r.get();
        if (!c || c->destroyPending()) continue;
        try {
            call(*dynamic_cast<TouchHandler*>(c));
        } catch (const std::exception& e) {
            engine::LogError(std::string("touch handler on '") + go->transform().path() + "' failed: " + e.what());
        }
        if (!engine::IsAlive(go)) return;
    }
}

std::vector<TouchState>& EventSystem::touches() { return Fingers(); }
int EventSystem::touchCount() { return static_cast<int>(Fingers().size()); }
const TouchState* EventSystem::GetTouch(int i) {
    auto& f = Fingers();
    return (i >= 0 && i < static_cast<int>(f.size())) ? &f[static_cast<std::size_t>(i)] : nullptr;
}

void EventSystem::Reset() {
    Fingers().clear();
    hoveredObject.reset();
    selectedObject.reset();
    currentTouch = nullptr;
    currentTouchID = -1;
    LastProcessed() = -1;
    Invalidate();
}

namespace {
void LetGo(TouchState& t);

void Began(TouchState& t, Vector2 pos) {
    LetGo(t);  // pressed again without a release seen
    t.pos = t.lastPos = pos;
    t.delta = t.totalDelta = {};
    t.dragStarted = false;
    t.down = true;
    GameObject* hit = EventSystem::Raycast(pos);
    t.pressed = hit;
    t.current = hit;
    EventSystem::hoveredObject = hit;
    if (EventSystem::selectedObject.get() && EventSystem::selectedObject.get() != hit) {
        GameObject* old = EventSystem::selectedObject.get();
        EventSystem::selectedObject.reset();
        EventSystem::Notify(old, [](TouchHandler& h) { h.OnSelect(false); });
    }
    EventSystem::Notify(hit, [](TouchHandler& h) { h.OnPress(true); });
    t.scrolling = false;
    t.scroll = EventSystem::ScrollFor(t.pressed.get());
    if (ScrollView* v = t.scroll.get()) v->Press(true);
}

// Lets go of the list the touch pressed.
void LetGo(TouchState& t) {
    ScrollView* v = t.scroll.get();
    t.scroll.reset();
    t.scrolling = false;
    if (v) v->Press(false);
}

void Moved(TouchState& t, Vector2 pos) {
    t.delta = pos - t.pos;
    if (t.delta.x == 0 && t.delta.y == 0) return;
    t.lastPos = t.pos;
    t.pos = pos;
    t.totalDelta += t.delta;
    GameObject* cur = EventSystem::Raycast(pos);
    EventSystem::hoveredObject = cur;
    GameObject* pressed = t.pressed.get();
    if (!t.dragStarted && pressed && t.totalDelta.magnitude() > EventSystem::dragThreshold) {
        t.dragStarted = true;
        EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnDragStart(); });
        // A drag on a list's row moves the list, along the drag.
        if (ScrollView* v = EventSystem::ScrollFor(t.pressed.get(), t.totalDelta)) {
            if (v != t.scroll.get()) {
                LetGo(t);
                t.scroll = v;
                v->Press(true);
            }
            t.scrolling = true;
            EventSystem::Notify(t.pressed.get(), [](TouchHandler& h) { h.OnScrollTaken(); });
        }
    }
    GameObject* prev = t.current.get();
    t.current = cur;
    if (!t.dragStarted) return;
    const Vector2 d = t.delta;
    if (t.scrolling) {
        if (ScrollView* v = t.scroll.get()) v->Drag(d);
        return;
    }
    EventSystem::Notify(t.pressed.get(), [d](TouchHandler& h) { h.OnDrag(d); });
    if (prev != cur) {
        GameObject* dragged = t.pressed.get();
        EventSystem::Notify(prev, [dragged](TouchHandler& h) { h.OnDragOut(dragged); });
        EventSystem::Notify(cur, [dragged](TouchHandler& h) { h.OnDragOver(dragged); });
    }
}

void Ended(TouchState& t) {
    // A release's handler may give the focus to something (a pop-up's input); the
    // released object is then not selected over it.
    const GameObject* selectedBefore = EventSystem::selectedObject.get();
    GameObject* hit = EventSystem::Raycast(t.pos);
    EventSystem::hoveredObject = hit;
    t.current = hit;
    GameObject* pressed = t.pressed.get();
    EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnPress(false); });
    pressed = t.pressed.get();
    if (!t.dragStarted && pressed && hit == pressed) {
        EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnClick(); });
        if (engine::IsAlive(pressed) && EventSystem::selectedObject.get() == selectedBefore) {
            EventSystem::selectedObject = pressed;
            EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnSelect(true); });
        }
    }
    if (t.dragStarted && !t.scrolling) {
        EventSystem::Notify(t.pressed.get(), [](TouchHandler& h) { h.OnDragEnd(); });
        GameObject* dragged = t.pressed.get();
        GameObject* under = t.current.get();
        if (under && under != dragged) EventSystem::Notify(under, [dragged](TouchHandler& h) { h.OnDrop(dragged); });
    }
    LetGo(t);
    t.down = false;
}
}  // namespace

void EventSystem::Process() {
    engine::Engine* eng = &engine::Engine::Get();
    if (eng != LastEngine) {
        LastEngine = eng;
        Reset();
    }
    const std::int64_t frame = engine::Time::frameCount();
    if (LastProcessed() == frame) return;
    LastProcessed() = frame;
    auto& fingers = Fingers();
    const std::vector<engine::Touch> input = engine::Input::touches();
    // Fingers the engine no longer knows end without a release (their list is let go).
    std::erase_if(fingers, [&](TouchState& f) {
        const bool gone =
            std::none_of(input.begin(), input.end(), [&](const engine::Touch& t) { return t.fingerId == f.fingerId; });
        if (gone) LetGo(f);
        return gone;
    });
    for (const engine::Touch& in : input) {
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const TouchState& f) { return f.fingerId == in.fingerId; });
        if (it == fingers.end()) {
            if (in.phase == engine::TouchPhase::Ended || in.phase == engine::TouchPhase::Canceled) {
                // Pressed and lifted between two frames: a press and a release here.
                TouchState t;
                t.fingerId = in.fingerId;
                currentTouch = &t;
                currentTouchID = t.fingerId;
                Began(t, in.position);
                Ended(t);
                currentTouch = nullptr;
                continue;
            }
            TouchState t;
            t.fingerId = in.fingerId;
            fingers.push_back(t);
            it = fingers.end() - 1;
            currentTouch = &*it;
            currentTouchID = in.fingerId;
            Began(*it, in.position);
            if (in.phase == engine::TouchPhase::Began || in.phase == engine::TouchPhase::Stationary) continue;
        }
        // Handlers may not add fingers, so the element stays put while it is handled.
        currentTouch = &*it;
        currentTouchID = in.fingerId;
        if (in.phase == engine::TouchPhase::Began) {
            Began(*it, in.position);  // pressed again without a release seen
        } else if (in.phase == engine::TouchPhase::Moved) {
            Moved(*it, in.position);
        } else if (in.phase == engine::TouchPhase::Ended || in.phase == engine::TouchPhase::Canceled) {
            if (in.position.x != it->pos.x || in.position.y != it->pos.y) Moved(*it, in.position);
            Ended(*it);
            const int id = in.fingerId;
            std::erase_if(fingers, [id](const TouchState& f) { return f.fingerId == id; });
        }
    }
    currentTouch = nullptr;
    // The keyboard's return key goes to the selected object (a text input
    // submits its line and is left).
    if (engine::Input::GetKeyDown(engine::KeyCode::Return))
        if (GameObject* sel = selectedObject.get())
            Notify(sel, [](TouchHandler& h) { h.OnKey(engine::KeyCode::Return); });
}

}  // namespace widgets
