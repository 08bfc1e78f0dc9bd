/*
 * Stacks the open legion and player windows and shows the top one. OpenWindow pushes a slot or
 * unwinds to an earlier slot of the same type; BackWindow pops and brings back the one below. Each
 * type has a single window object that all its slots share, so showing_ records the id last loaded
 * into it and each slot remembers what it showed. curWindow is the object on screen, refreshed
 * each fixed step, and has to change along with the queue. The last functions work out ship power
 * from the level table.
 */
#include "ui/ClanWindowMag.h"

#include <cmath>

#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "ui/MasterControlBase.h"
#include "widgets/Panel.h"

ClanWindowMag* ClanWindowMag::Get() {
    if (ClanWindowMag* m = inst.get()) return m;
    inst.reset();
    if (engine::Scene* s = engine::SceneManager::GetActiveScene())
        for (engine::GameObject* root : s->GetRootGameObjects())
            if (auto found = root->GetComponentsInChildren<ClanWindowMag>(true); !found.empty()) {
                inst = found.front();
                break;
            }
    return inst.get();
}

void ClanWindowMag::Clear() { inst.reset(); }

void ClanWindowMag::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ClanWindowMag::Awake() {
    inst = this;
    // Error-code hints of lobby replies show in this window layer while it is here.
    TextTool::legionMessageArea = [] {
        // The manager is looked up at each call instead of capturing this, so the function stays
        // usable after this manager is destroyed.
        ClanWindowMag* m = Get();
        engine::GameObject* grid = m ? m->msgGrid.get() : nullptr;
        engine::Transform* p = grid ? grid->transform().parent() : nullptr;
        return p ? p->parent() : nullptr;
    };
}

void ClanWindowMag::OnDestroy() {
    // A manager that woke later may already hold inst; the end of the older one must not clear it.
    if (inst.get() == this) inst.reset();
}

void ClanWindowMag::FixedUpdate() {
    if (ClanWindowInterface* w = CurrentWindow()) w->RefreshView();
}

ClanWindowInterface* ClanWindowMag::WindowOf(engine::GameObject* go) {
    if (!engine::IsAlive(go)) return nullptr;
    for (auto* c : go->GetComponents<engine::Component>())
        if (auto* w = dynamic_cast<ClanWindowInterface*>(c)) return w;
    return nullptr;
}

ClanWindowInterface* ClanWindowMag::CurrentWindow() const { return WindowOf(curWindow.get()); }

engine::GameObject* ClanWindowMag::GetWindowPanel(ClanWindowType type) const {
    switch (type) {
        case ClanWindowType::Clan: return clanWindow.get();
        case ClanWindowType::Setting: return settingWindow.get();
        case ClanWindowType::Player: return playerWindow.get();
        default: return nullptr;
    }
}

void ClanWindowMag::ShowOutCurrent() {
    if (ClanWindowInterface* w = CurrentWindow()) w->ShowOut();
    curWindow.reset();
}

void ClanWindowMag::Raise(engine::GameObject* go) {
    if (!engine::IsAlive(go)) return;
    auto* panel = go->GetComponent<widgets::Panel>();
    if (!panel) return;
    // Opened from a pop-up it comes over that pop-up, as the newest of them;
    // else on the window layer, over the page and the windows before it.
    bool overPop = false;
    // Pop-up panels inside the window itself do not count; otherwise its own content could lift it
    // onto the pop-up layer.
    for (const widgets::Panel* r : widgets::Panel::LayerRoots())
        if (r != panel && r->layer() == widgets::Layer::Pop && !r->transform().IsChildOf(&go->transform())) overPop = true;
    panel->SetLayer(overPop ? widgets::Layer::Pop : widgets::Layer::Window);
}

// Finds the second slot of the type from the bottom and drops all above it. With Clan, Player,
// Clan, Setting, asking for Clan drops Setting and shows Clan again; with Clan, Player it returns
// false and OpenWindow pushes a second Clan. OpenWindow thus never stacks a third slot of a type,
// however long the player goes from legion to member and back.
bool ClanWindowMag::CloseToWindow(ClanWindowType type) {
    if (windowQueue.empty()) return false;
    size_t first = windowQueue.size();
    for (size_t i = 0; i < windowQueue.size(); ++i)
        if (windowQueue[i].type == type) {
            first = i;
            break;
        }
    if (first + 1 >= windowQueue.size()) return false;  // none, or the top slot
    size_t second = windowQueue.size();
    for (size_t i = first + 1; i < windowQueue.size(); ++i)
        if (windowQueue[i].type == type) {
            second = i;
            break;
        }
    if (second == windowQueue.size()) return false;
    ShowOutCurrent();
    while (windowQueue.size() > second + 1) windowQueue.pop_back();
    curWindow = GetWindowPanel(type);
    if (ClanWindowInterface* w = CurrentWindow()) w->ShowIn();
    Raise(curWindow.get());
    return true;
}

void ClanWindowMag::Showing(ClanWindowType type, const std::string& id) {
    const int t = static_cast<int>(type);
    // None is 3 and has no entry in showing_.
    if (t >= 0 && t < 3) showing_[t] = id;
}

void ClanWindowMag::OpenWindow(ClanWindowType type, const std::string& id) {
    if (CloseToWindow(type)) {
        if (ClanWindowInterface* w = CurrentWindow()) {
            w->TakeEditAction(editClan, mastercontrol.get());
            w->OpenView(id);
            // id keeps its first value: a slot opened for p and reopened for q goes back to q with
            // BackWindow(false) and to p with BackWindow(true).
            windowQueue.back().shown = id;
            Showing(type, id);
        }
        return;
    }
    engine::GameObject* go = GetWindowPanel(type);
    ClanWindowInterface* w = WindowOf(go);
    // Checked before anything is hidden or pushed, so a missing window leaves the current one and
    // the queue as they are.
    if (!w) return;  // no such window in this scene
    w->TakeEditAction(editClan, mastercontrol.get());
    ShowOutCurrent();
    windowQueue.emplace_back(type, id);
    w->OpenView(id);
    Showing(type, id);
    curWindow = go;
    w->ShowIn();
    Raise(go);
}

void ClanWindowMag::BackWindow(bool isOpenView) {
    // A slot whose window object is gone is popped too, until one can be shown or the queue is
    // empty.
    while (!windowQueue.empty()) {
        windowQueue.pop_back();
        ShowOutCurrent();
        if (windowQueue.empty()) return;
        WindowMagSlot& top = windowQueue.back();
        engine::GameObject* go = GetWindowPanel(top.type);
        if (ClanWindowInterface* w = WindowOf(go)) {
            curWindow = go;
            // One window object serves every slot of its type: when it was
            // loaded for another id above this slot (a card of p, then of q),
            // it would show q under p's slot, so it loads what it showed here.
            const int t = static_cast<int>(top.type);
            if (isOpenView) top.shown = top.id;
            // When the window still holds what this slot showed, it comes back without loading
            // again.
            if (isOpenView || (t >= 0 && t < 3 && showing_[t] != top.shown)) {
                w->OpenView(top.shown);
                Showing(top.type, top.shown);
            }
            w->ShowIn();
            Raise(go);
            return;
        }
    }
}

void ClanWindowMag::ClearWindow() {
    ShowOutCurrent();
    windowQueue.clear();
}

void ClanWindowMag::ShowHint(const std::string& warn, const std::vector<std::string>& args) {
    if (!Get()) return;
    TextTool::Instance().ShowWarnTip(nullptr, warn, args);
}

void ClanWindowMag::SetMasterControl(MasterControlBase* root) { mastercontrol = root; }

namespace {
// PR of the ship at the level; 0 outside the table.
int PowerAt(int ship, int level) {
    const auto& sd = ShipOutsideDB::shipOutside.allSD;
    if (ship < 0 || ship >= static_cast<int>(sd.size())) return 0;
    if (level < 0 || level >= static_cast<int>(sd[ship].size())) return 0;
    return sd[ship][level].PR;
}
// PowerAt's 0 for a missing entry looks like a real power; without this test the step at the last
// level would be taken toward 0.
bool HasLevel(int ship, int level) {
    const auto& sd = ShipOutsideDB::shipOutside.allSD;
    return ship >= 0 && ship < static_cast<int>(sd.size()) && level >= 0 && level < static_cast<int>(sd[ship].size());
}
}  // namespace

int ClanWindowMag::ShipPower(int ship, int level) { return PowerAt(ship, level); }

int ClanWindowMag::ShipPowerInstensify(int ship, int level) {
    // The last level has no next one to step toward: no step.
    if (!HasLevel(ship, level) || !HasLevel(ship, level + 1)) return 0;
    // A fifth of the gap, rounded up: from 100 to 113 it is 2.6, so the step is 3.
    float step = static_cast<float>(PowerAt(ship, level + 1) - PowerAt(ship, level)) * 0.2f;
    return static_cast<int>(std::ceil(step));
}

// Level 0 ignores the active flags; above it each true flag adds one step, so a power of 100 with
// step 3 and three flags gives 109.
int ClanWindowMag::GetCurrentShipPower(const std::vector<bool>& active, int ship, int level) {
    if (level == 0) return ShipPower(ship, 0);
    int n = 0;
    for (bool b : active) n += b ? 1 : 0;
    return ShipPower(ship, level) + n * ShipPowerInstensify(ship, level);
}
