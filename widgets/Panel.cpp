#include "widgets/Panel.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/EventSystem.h"

namespace widgets {

// --- Panel -------------------------------------------------------------------

Vector4 Panel::finalClipRegion() const {
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z, baseClipRegion.w};
}

Box Panel::worldClip() const {
    if (!clips()) return Box::Everything();
    Vector4 r = finalClipRegion();
    const engine::Transform& t = transform();
    Vector3 a = t.TransformPoint({r.x - r.z / 2, r.y - r.w / 2, 0});
    Vector3 b = t.TransformPoint({r.x + r.z / 2, r.y + r.w / 2, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Panel* Panel::parentPanel() const {
    GameObject* p = gameObject().parentObject();
    return p ? p->GetComponentInParent<Panel>() : nullptr;
}

Box Panel::combinedWorldClip() const {
    Box b = worldClip();
    for (Panel* p = parentPanel(); p; p = p->parentPanel()) b = b.Intersect(p->worldClip());
    return b;
}

// The panels the frame loop would call, by the order it calls them. Only the
// first still needs its Update (the touch handling, once a frame); the rest
// leave the loop and the first one's successor comes back when it goes.
static std::map<std::uint64_t, Panel*>& RunningPanels() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& m = *new std::map<std::uint64_t, Panel*>();
    return m;
}

void Panel::Awake() {
    static std::uint64_t woken = 0;
    woke_ = ++woken;
}

void Panel::Start() {
    begun_ = true;
    JoinRunning();
}

void Panel::JoinRunning() {
    if (running_) return;
    RunningPanels()[woke_] = this;
    running_ = true;
    // Back in the loop: a later panel that was first leaves it at its next call.
    SetLoopIdle(false);
}

void Panel::LeaveRunning(bool handOn) {
    if (!running_) return;
    auto& m = RunningPanels();
    const bool first = !m.empty() && m.begin()->second == this;
    m.erase(woke_);
    running_ = false;
    if (handOn && first && !m.empty()) m.begin()->second->SetLoopIdle(false);
}

void Panel::Update() {
    // Called once more after another panel became the first: this frame's
    // touch handling may still be due here.
    if (auto& m = RunningPanels(); m.empty() || m.begin()->second != this) SetLoopIdle(true);
    EventSystem::Process();
}

static std::unordered_map<const GameObject*, Panel*>& PanelsByObject() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& m = *new std::unordered_map<const GameObject*, Panel*>();
    return m;
}
// The touch areas may have kept a pointer to it.
Panel::~Panel() {
    LeaveRunning(false);
    EventSystem::Invalidate();
}

std::string_view LayerName(Layer l) {
    switch (l) {
        case Layer::Inherit: return "inherit";
        case Layer::Page: return "page";
        case Layer::Window: return "window";
        case Layer::Pop: return "pop-up";
        case Layer::Tip: return "tip";
        case Layer::Dialog: return "dialog";
    }
    return "?";
}

Layer Panel::layer() const {
    if (set_ != Layer::Inherit) return set_;
    if (!known_) {
        // Asked once an opening: the screen's component is on the object by then.
        classified_ = classifier ? classifier(gameObject()) : Layer::Inherit;
        known_ = true;
    }
    return classified_;
}

void Panel::SetLayer(Layer l) {
    set_ = l;
    opened_ = engine::GameObject::NextShowing();
    EventSystem::Invalidate();
}

std::vector<Panel*> Panel::LayerRoots() {
    std::vector<Panel*> out;
    for (auto& [go, p] : PanelsByObject())
        if (p->layer() != Layer::Inherit && go->activeInHierarchy()) out.push_back(p);
    std::sort(out.begin(), out.end(), [](const Panel* a, const Panel* b) { return a->opened() < b->opened(); });
    return out;
}

void Panel::OnEnable() {
    opened_ = engine::GameObject::NextShowing();
    known_ = false;
    PanelsByObject()[&gameObject()] = this;
    EventSystem::Invalidate();
    if (begun_) JoinRunning();
}
void Panel::OnDisable() {
    auto& m = PanelsByObject();
    if (auto it = m.find(&gameObject()); it != m.end() && it->second == this) m.erase(it);
    EventSystem::Invalidate();
    LeaveRunning(true);
}
Panel* Panel::On(const GameObject* go) {
    auto& m = PanelsByObject();
    auto it = m.find(go);
    return it == m.end() ? nullptr : it->second;
}

void Panel::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
