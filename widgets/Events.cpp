/*
 * Turns the engine's touches into calls on the objects under the fingers. Process runs once per
 * frame, matches input touches to stored TouchStates by finger id and hands them to Began, Moved
 * or Ended. These find the object under the finger with Raycast and tell its handlers through
 * Notify. Raycast searches a cached list of world boxes, built from the registered colliders and
 * renewed on a new frame or after Invalidate. Raycast3D walks the same collider list but does its
 * own box test, without the cache.
 */
#include "widgets/Events.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace widgets {

// --- BoxCollider ---------------------------------------------------------------

static std::vector<BoxCollider*>& ColliderList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<BoxCollider*>();
    return v;
}
const std::vector<BoxCollider*>& BoxCollider::all() { return ColliderList(); }

void BoxCollider::OnEnable() {
    auto& v = ColliderList();
    // The collider remembers its own index, so OnDisable can find it without a search.
    slot_ = v.size();
    v.push_back(this);
    EventSystem::Invalidate();
}

void BoxCollider::OnDisable() {
    auto& v = ColliderList();
    // A collider that is not in the list has the largest size_t value as its slot and fails this
    // test, so nothing is erased.
    if (slot_ < v.size() && v[slot_] == this) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(slot_));
        // Erasing keeps the others in order, which matters because list position is the last
        // tie-break in Above. Their slots must follow: with four colliders, removing slot 1 turns
        // slots 2 and 3 into 1 and 2.
        for (std::size_t i = slot_; i < v.size(); ++i) v[i]->slot_ = i;
    }
    slot_ = static_cast<std::size_t>(-1);
    EventSystem::Invalidate();
}

Box BoxCollider::localBox() const {
    // Only x and y decide whether the widget's rectangle is taken. With no widget, a zero size
    // gives an empty box at the center. Center (10, 0) and size (4, 2) give x from 8 to 12 and y
    // from -1 to 1.
    if (size.x == 0 && size.y == 0)
        if (auto* w = GetComponent<Widget>()) return w->localRect();
    return {center.x - size.x / 2, center.y - size.y / 2, center.x + size.x / 2, center.y + size.y / 2};
}

void BoxCollider::Deserialize(const engine::Fields& f) {
    std::vector<float> v;
    // Fewer than two numbers leave the member as it was. The third is optional, and z becomes 0
    // without it.
    if (f.Get("center", v) && v.size() >= 2) center = {v[0], v[1], v.size() > 2 ? v[2] : 0};
    if (f.Get("size", v) && v.size() >= 2) size = {v[0], v[1], v.size() > 2 ? v[2] : 0};
    f.Get("isTrigger", isTrigger);
}

BoxCollider* AddCollider(GameObject* go) {
    if (!go) return nullptr;
    if (auto* c = go->GetComponent<BoxCollider>()) return c;
    return go->AddComponent<BoxCollider>();
}

// Carries the ray into each collider's local space and clips it against the three pairs of box
// faces, so turned colliders need no special case. Triggers are hit here, unlike in RebuildCache.
// `hit` is written only when something is found.
bool Raycast3D(const engine::Ray& ray, float maxDistance, int layerMask, RaycastHit3D& hit) {
    bool found = false;
    float best = maxDistance;
    for (BoxCollider* c : ColliderList()) {
        if (!engine::IsAlive(c) || c->gameObject().destroyPending()) continue;
        const int layer = c->gameObject().layer;
        // A shift by a layer outside 0 to 31 would be undefined for an int, so such objects are
        // skipped whatever the mask holds.
        if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
        const engine::Matrix4x4 w2l = c->transform().worldToLocalMatrix();
        const Vector3 o = w2l.MultiplyPoint3x4(ray.origin);
        const Vector3 d = w2l.MultiplyVector(ray.direction);
        const Box b = c->localBox();
        const float lo[3] = {b.xMin, b.yMin, c->center.z - c->size.z / 2};
        const float hi[3] = {b.xMax, b.yMax, c->center.z + c->size.z / 2};
        const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
        // t0 and t1 bound the stretch of the ray that lies between all face pairs tested so far.
        // Starting t0 at 0 leaves out what is behind the origin, and a ray that starts inside the
        // box hits at distance 0.
        float t0 = 0, t1 = std::numeric_limits<float>::max();
        bool ok = true;
        for (int a = 0; a < 3 && ok; ++a) {
            // A ray parallel to two faces never crosses them, and the division below would give
            // infinity or NaN. It passes only if its origin already lies between them.
            if (std::fabs(dd[a]) < 1e-9f) {
                ok = oo[a] >= lo[a] && oo[a] <= hi[a];
                continue;
            }
            float ta = (lo[a] - oo[a]) / dd[a], tb = (hi[a] - oo[a]) / dd[a];
            // With a negative direction the high face is met first. For faces at -1 and 1, origin
            // 5 and direction -1, ta is 6 and tb is 4; swapped, the ray enters at 4 and leaves at
            // 6.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            ok = t0 <= t1;
        }
        if (!ok) continue;
        const Vector3 local = o + d * t0;
        const Vector3 world = c->transform().TransformPoint(local);
        // Measured between world points, so the result holds even when the ray's direction is not
        // of unit length.
        const float dist = (world - ray.origin).magnitude();
        // At equal distance the collider later in the list wins.
        if (dist <= best) {
            best = dist;
            hit = {c, world, dist};
            found = true;
        }
    }
    return found;
}

// --- event system --------------------------------------------------------------

namespace {
// Hit areas are reused only while `valid` is set and `frame` is the current one, so moved objects
// are picked up on the next frame even without an Invalidate.
struct Cache {
    std::vector<EventSystem::HitEntry> entries;
    bool valid = false;
    std::int64_t frame = -1;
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
// Frame number of the last Process run; -1 stands for none, and Reset puts it back.
std::int64_t& LastProcessed() {
    static std::int64_t f = -1;
    return f;
}
// Only compared by address in Process, never read through.
const engine::Engine* LastEngine = nullptr;

// The defaults are the answer for an object with no panel above it.
struct PanelInfo {
    Box clip = Box::Everything();
    int order = 0, panelDepth = 0;
};

// The nearest panel's clip and draw key for objects under `g`, memoised per
// object for one rebuild (siblings share their parent's answer).
const PanelInfo& PanelOf(GameObject* g, std::unordered_map<const GameObject*, PanelInfo>& memo) {
    static const PanelInfo none;
    if (!g) return none;
    if (auto it = memo.find(g); it != memo.end()) return it->second;
    PanelInfo info;
    if (Panel* p = Panel::On(g)) {
        info.clip = p->combinedWorldClip();
        EventSystem::PanelKey(g, info.order, info.panelDepth);
    } else {
        // Climbs until a panel or the root is reached; each object passed on the way stores the
        // answer too.
        info = PanelOf(g->parentObject(), memo);
    }
    // References to unordered_map elements survive later insertions, so a caller may hold this one
    // while the map grows.
    return memo.emplace(g, info).first->second;
}

// World matrix of an object, its ancestors' memoised for one rebuild.
engine::Matrix4x4 WorldOf(const GameObject* g, std::unordered_map<const GameObject*, engine::Matrix4x4>& memo) {
    const engine::Transform& t = g->transform();
    engine::Matrix4x4 local;
    if (t.localRotation() == engine::Quaternion::identity()) {
        // Most UI objects are not turned: scale and move only.
        const Vector3 p = t.localPosition(), sc = t.localScale();
        // Only six elements are written, so this relies on a default-constructed matrix being the
        // identity.
        local.at(0, 0) = sc.x;
        local.at(1, 1) = sc.y;
        local.at(2, 2) = sc.z;
        local.at(0, 3) = p.x;
        local.at(1, 3) = p.y;
        local.at(2, 3) = p.z;
    } else {
        local = engine::Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    }
    const GameObject* parent = g->parentObject();
    if (!parent) return local;
    auto it = memo.find(parent);
    // The recursive call may itself insert ancestors and so invalidate iterators; `it` is
    // therefore taken from the emplace that follows it.
    if (it == memo.end()) it = memo.emplace(parent, WorldOf(parent, memo)).first;
    // The parent stands on the left: a point goes through the object's own scale, turn and
    // position first, then through the parent's.
    return it->second * local;
}

void RebuildCache() {
    Cache& c = TheCache();
    c.entries.clear();
    // Both maps live for one rebuild only, since their keys are raw pointers and their values go
    // stale once objects move.
    std::unordered_map<const GameObject*, PanelInfo> memo;
    std::unordered_map<const GameObject*, engine::Matrix4x4> worlds;
    std::size_t seq = 0;
    for (BoxCollider* col : ColliderList()) {
        // Counted before any collider is skipped, so seq is the place in the collider list and no
        // two entries share one.
        ++seq;
        if (!engine::IsAlive(col) || col->isTrigger) continue;
        GameObject* go = &col->gameObject();
        if (go->destroyPending() || !go->activeInHierarchy()) continue;
        EventSystem::HitEntry e;
        e.go = go;
        e.seq = seq;
        Widget* w = go->GetComponent<Widget>();
        // Gives the same box as localBox, but reuses the widget already fetched when the size is
        // zero.
        const Box lb = (col->size.x == 0 && col->size.y == 0 && w) ? w->localRect() : col->localBox();
        const engine::Matrix4x4 m = WorldOf(go, worlds);
        const Vector3 p[4] = {m.MultiplyPoint3x4({lb.xMin, lb.yMin, 0}), m.MultiplyPoint3x4({lb.xMin, lb.yMax, 0}),
                              m.MultiplyPoint3x4({lb.xMax, lb.yMax, 0}), m.MultiplyPoint3x4({lb.xMax, lb.yMin, 0})};
        // The upright box around the four transformed corners. A turned object therefore catches
        // touches a little outside its shape: a square of side 2 turned by 45 degrees gets a box
        // about 2.83 wide.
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
        if (Panel* p = Panel::On(go)) {
            own.clip = p->combinedWorldClip();
            EventSystem::PanelKey(go, own.order, own.panelDepth);
        } else {
            pip = &PanelOf(go->parentObject(), memo);
        }
        const PanelInfo& pi = *pip;
        e.clip = pi.clip;
        e.order = pi.order;
        e.panelDepth = pi.panelDepth;
        if (w) {
            e.depth = w->depth;
        } else {
            // Without its own widget, the object takes the lowest depth among the widgets below
            // it, so touch areas on its higher children win over it. Depths 5, 3 and 8 give 3; no
            // widgets leave 0.
            bool any = false;
            for (Widget* w2 : go->GetComponentsInChildren<Widget>()) {
                e.depth = any ? std::min(e.depth, w2->depth) : w2->depth;
                any = true;
            }
        }
        c.entries.push_back(e);
    }
    c.valid = true;
    c.frame = engine::Time::frameCount();
}

// The first key that differs decides: order 1 with depth 0 beats order 0 with depth 100. On a full
// tie the collider enabled later wins, and as seq is unique there is always one winner.
bool Above(const EventSystem::HitEntry& a, const EventSystem::HitEntry& b) {
    if (a.order != b.order) return a.order > b.order;
    if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.seq > b.seq;
}
}  // namespace

// The depth comes from the nearest panel alone, while the order is the highest found on it and its
// parent panels: a panel of order 0 inside one of order 5 counts as 5.
void EventSystem::PanelKey(const GameObject* go, int& order, int& panelDepth) {
    order = 0;
    panelDepth = 0;
    const Panel* nearest = go ? go->GetComponentInParent<Panel>() : nullptr;
    if (!nearest) return;
    panelDepth = nearest->depth;
    order = nearest->sortingOrder;
    for (const Panel* p = nearest->parentPanel(); p; p = p->parentPanel()) order = std::max(order, p->sortingOrder);
}

void EventSystem::Invalidate() { TheCache().valid = false; }

// The reference is to the shared cache, and a rebuild refills the same vector, so do not keep
// entries across calls that may cast again.
const std::vector<EventSystem::HitEntry>& EventSystem::hitEntries() {
    Cache& c = TheCache();
    if (!c.valid || c.frame != engine::Time::frameCount()) RebuildCache();
    return c.entries;
}

Vector3 EventSystem::ScreenToWorld(Vector2 s) {
    if (engine::Camera* cam = UICamera::mainCamera()) {
        Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, cam->nearClipPlane});
        return {w.x, w.y, 0};
    }
    // Both axes are divided by half the height, which keeps pixels square. On an 800 by 600
    // screen, (400, 300) gives (0, 0) and (700, 600) gives (1, 1).
    const float hw = static_cast<float>(Root::ScreenW()) / 2, hh = static_cast<float>(Root::ScreenH()) / 2;
    return {(s.x - hw) / hh, (s.y - hh) / hh, 0};
}

Vector2 EventSystem::WorldToScreen(Vector3 w) {
    if (engine::Camera* cam = UICamera::mainCamera()) {
        Vector3 s = cam->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // Undoes the fallback in ScreenToWorld: on the same screen (1, 1) gives (700, 600).
    const float hw = static_cast<float>(Root::ScreenW()) / 2, hh = static_cast<float>(Root::ScreenH()) / 2;
    return {w.x * hh + hw, w.y * hh + hh};
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    const auto& entries = hitEntries();
    const Vector3 w3 = ScreenToWorld(screen);
    const Vector2 w{w3.x, w3.y};
    const HitEntry* best = nullptr;
    for (const HitEntry& e : entries) {
        // A point inside the area but outside its panel's clip does not hit, so the touch goes to
        // whatever lies below.
        if (!e.box.Contains(w) || !e.clip.Contains(w)) continue;
        if (!best || Above(e, *best)) best = &e;
    }
    return best ? best->go : nullptr;
}

// Handlers are gathered before the first call, because a handler may add or destroy components, or
// the object itself, during the event. Components added meanwhile do not hear it, and destroyed
// ones are skipped.
void EventSystem::Notify(GameObject* go, const std::function<void(TouchHandler&)>& call) {
    if (!engine::IsAlive(go) || go->destroyPending()) return;
    std::vector<engine::Ref<engine::Component>> targets;
    for (const auto& c : go->components())
        if (dynamic_cast<TouchHandler*>(c.get()) && c->enabled() && !c->destroyPending()) targets.emplace_back(c.get());
    for (auto& r : targets) {
        engine::Component* c = r.get();
        if (!c || c->destroyPending()) continue;
        // A std::exception from one handler is logged, and the remaining handlers still get the
        // event.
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

// Drops the state silently: no handler is told of a release or a lost selection. Process can run
// again in the same frame afterwards.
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
// Records what the press hit and announces it. A press on the selected object keeps the selection;
// one elsewhere, or on nothing, ends it before the new object hears OnPress.
void Began(TouchState& t, Vector2 pos) {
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
        // Cleared before the call, so a handler that looks at the selection no longer finds the
        // old object.
        EventSystem::selectedObject.reset();
        EventSystem::Notify(old, [](TouchHandler& h) { h.OnSelect(false); });
    }
    EventSystem::Notify(hit, [](TouchHandler& h) { h.OnPress(true); });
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
    // Measures the net distance from the press, not the path travelled, and must exceed the
    // threshold. At the default of 2, two moves of (1, 0) do not start a drag, but a third does.
    if (!t.dragStarted && pressed && t.totalDelta.magnitude() > EventSystem::dragThreshold) {
        t.dragStarted = true;
        EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnDragStart(); });
    }
    // `current` is kept up to date before a drag starts too, so OnDragOut and OnDragOver report
    // only a change made by this move.
    GameObject* prev = t.current.get();
    t.current = cur;
    if (!t.dragStarted) return;
    const Vector2 d = t.delta;
    // The object is fetched again, as OnDragStart may have destroyed it. The move that crosses the
    // threshold delivers its own delta only, not the distance covered before.
    EventSystem::Notify(t.pressed.get(), [d](TouchHandler& h) { h.OnDrag(d); });
    if (prev != cur) {
        GameObject* dragged = t.pressed.get();
        EventSystem::Notify(prev, [dragged](TouchHandler& h) { h.OnDragOut(dragged); });
        EventSystem::Notify(cur, [dragged](TouchHandler& h) { h.OnDragOver(dragged); });
    }
}

void Ended(TouchState& t) {
    // Casts again at the last position, since objects may have moved beneath a resting finger.
    GameObject* hit = EventSystem::Raycast(t.pos);
    EventSystem::hoveredObject = hit;
    t.current = hit;
    GameObject* pressed = t.pressed.get();
    EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnPress(false); });
    // Read again because a release handler may have destroyed the object.
    pressed = t.pressed.get();
    if (!t.dragStarted && pressed && hit == pressed) {
        EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnClick(); });
        if (engine::IsAlive(pressed)) {
            EventSystem::selectedObject = pressed;
            EventSystem::Notify(pressed, [](TouchHandler& h) { h.OnSelect(true); });
        }
    }
    if (t.dragStarted) {
        EventSystem::Notify(t.pressed.get(), [](TouchHandler& h) { h.OnDragEnd(); });
        // OnDragEnd may destroy either object, so both are read afresh. If the dragged one is
        // gone, OnDrop still goes out with null.
        GameObject* dragged = t.pressed.get();
        GameObject* under = t.current.get();
        if (under && under != dragged) EventSystem::Notify(under, [dragged](TouchHandler& h) { h.OnDrop(dragged); });
    }
    t.down = false;
}
}  // namespace

void EventSystem::Process() {
    engine::Engine* eng = &engine::Engine::Get();
    // Fingers and references kept from another engine instance must not carry over into this one.
    if (eng != LastEngine) {
        LastEngine = eng;
        Reset();
    }
    const std::int64_t frame = engine::Time::frameCount();
    if (LastProcessed() == frame) return;
    // Set before any handler runs, so a nested call or another UICamera's update in this frame
    // returns at once.
    LastProcessed() = frame;
    auto& fingers = Fingers();
    // A copy, so the list being walked cannot change while handlers run.
    const std::vector<engine::Touch> input = engine::Input::touches();
    // Fingers the engine no longer knows end without a release.
    std::erase_if(fingers, [&](const TouchState& f) {
        return std::none_of(input.begin(), input.end(), [&](const engine::Touch& t) { return t.fingerId == f.fingerId; });
    });
    for (const engine::Touch& in : input) {
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const TouchState& f) { return f.fingerId == in.fingerId; });
        if (it == fingers.end()) {
            if (in.phase == engine::TouchPhase::Ended || in.phase == engine::TouchPhase::Canceled) {
                // Pressed and lifted between two frames: a press and a release here.
                TouchState t;
                t.fingerId = in.fingerId;
                // This finger never enters `fingers`, so touchCount does not include it during
                // these calls.
                currentTouch = &t;
                currentTouchID = t.fingerId;
                Began(t, in.position);
                Ended(t);
                // `t` is a local about to go out of scope, so the pointer must be cleared first.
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
            // A finger first seen while moving goes on to Moved, which finds the position Began
            // just stored, gets a zero delta and sends nothing.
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
            // A lift at a new place counts as a move first. Pressed at (10, 10) and lifted at (50,
            // 10), the finger makes a drag, not a click.
            if (in.position.x != it->pos.x || in.position.y != it->pos.y) Moved(*it, in.position);
            Ended(*it);
            const int id = in.fingerId;
            std::erase_if(fingers, [id](const TouchState& f) { return f.fingerId == id; });
        }
    }
    // The pointer may refer to an erased element by now. currentTouchID keeps its last value.
    currentTouch = nullptr;
}

// --- UICamera ------------------------------------------------------------------

static std::vector<UICamera*>& CamList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<UICamera*>();
    return v;
}
const std::vector<UICamera*>& UICamera::list() { return CamList(); }
void UICamera::OnEnable() { CamList().push_back(this); }
void UICamera::OnDisable() { std::erase(CamList(), this); }
// Goes by order of enabling and passes over entries whose camera is missing or inactive.
UICamera* UICamera::first() {
    for (UICamera* c : CamList())
        if (engine::IsAlive(c) && c->camera() && c->camera()->isActiveAndEnabled()) return c;
    return nullptr;
}
engine::Camera* UICamera::mainCamera() {
    UICamera* c = first();
    return c ? c->camera() : nullptr;
}
engine::Ray UICamera::ScreenPointToRay(Vector2 s) {
    if (engine::Camera* cam = mainCamera()) return cam->ScreenPointToRay({s.x, s.y, 0});
    // Without a camera the ray starts one unit before the UI plane at z = -1 and heads along +z,
    // meeting the plane at distance 1.
    return {EventSystem::ScreenToWorld(s) + Vector3{0, 0, -1}, {0, 0, 1}};
}

// --- listeners -----------------------------------------------------------------

EventListener* EventListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<EventListener>()) return l;
    return go->AddComponent<EventListener>();
}

EventTrigger* EventTrigger::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<EventTrigger>()) return l;
    return go->AddComponent<EventTrigger>();
}

void EventTrigger::Fire(const List& l) {
    const List copy = l;  // a callback may rebind the trigger
    engine::Ref<EventTrigger> self(this);
    for (const auto& f : copy) {
        if (!self) return;
        if (f) f();
    }
}

// --- Button --------------------------------------------------------------------

bool Button::isEnabled() const {
    auto* c = GetComponent<BoxCollider>();
    // Without a collider, the component's own flag alone decides.
    return enabled() && (!c || c->enabled());
}

// Switches the collider, not the component, so a disabled button stops catching touches. With no
// collider only the colour changes.
void Button::SetEnabled(bool on) {
    if (auto* c = GetComponent<BoxCollider>()) c->SetEnabled(on);
    SetStateColor(on ? defaultColor_ : disabledColor);
}

void Button::Start() {
    GameObject* t = tweenTarget ? tweenTarget.get() : &gameObject();
    if (auto* w = t->GetComponent<Widget>()) {
        defaultColor_ = w->color;
        haveDefault_ = true;
    }
}

void Button::SetStateColor(Color c) {
    GameObject* t = tweenTarget ? tweenTarget.get() : &gameObject();
    if (auto* w = t->GetComponent<Widget>()) {
        if (!haveDefault_) {
            defaultColor_ = w->color;
            haveDefault_ = true;
        }
        // The alpha stays the widget's own: a state colour with alpha 1 on a widget at 0.4 leaves
        // 0.4.
        w->color = {c.r, c.g, c.b, w->color.a};
    }
}

void Button::OnPress(bool p) {
    // If the button is disabled while held, the release is ignored here and the disabled colour
    // stays.
    if (!isEnabled()) return;
    SetStateColor(p ? pressedColor : defaultColor_);
}

void Button::OnClick() {
    if (!isEnabled()) return;
    // The loop reads only this copy, so a callback may change the list while it runs.
    const auto copy = onClick;
    for (const auto& f : copy)
        if (f) f();
}

}  // namespace widgets
