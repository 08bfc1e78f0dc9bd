/*
 * Decides what one release of the back key closes. Marked views join the manager's list when
 * enabled and leave it when disabled, destroyed or removed early, each stamped with a growing
 * number. Back picks one view from that list and sends it the click message, or asks for the exit
 * dialog when none can take it. The manager must be awake before a view is enabled, or that view
 * is not listed.
 */
#include "ui/XUIManage.h"

#include <algorithm>

#include "core/Outlog.h"
#include "engine/Input.h"
#include "widgets/EventSystem.h"
#include "widgets/Panel.h"

namespace {

// The view lies on the dialogs' layer (a dialog, the loading mask), drawn over every screen.
bool OnDialogLayer(const engine::GameObject& go) {
    return widgets::EventSystem::KeyOf(&go).layer == static_cast<int>(widgets::Layer::Dialog);
}

}  // namespace

void SendBackClick(engine::GameObject* go) {
    if (!engine::IsAlive(go)) return;
    // The handler interface is no Component, so only a dynamic_cast on each component's real type
    // finds it.
    for (auto* h : go->GetComponents<engine::Component>())
        if (auto* r = dynamic_cast<BackClickHandler*>(h)) r->BackClick();
}

void SendGetMessageUpwards(engine::GameObject* go) {
    // The walk starts at the object itself; a null object sends nothing.
    for (engine::GameObject* g = go; g; g = g->parentObject())
        for (auto* h : g->GetComponents<engine::Component>())
            if (auto* r = dynamic_cast<GetMessageHandler*>(h)) r->GetMessage();
}

void XAndroidBackClick::OnEnable() {
    if (XUIManage* m = XUIManage::m_Instance()) m->Add(this);
}

// Disabling and destroying may both come here; the second call finds no entry and changes nothing.
void XAndroidBackClick::OnDisable() { Remove(); }
void XAndroidBackClick::OnDestroy() { Remove(); }

void XAndroidBackClick::Remove() {
    if (XUIManage* m = XUIManage::m_Instance()) m->Remove(this);
}

void XUIManage::Awake() { m_instance = this; }

void XUIManage::OnDestroy() {
    // Clears the shared reference only while it still names this manager, so a newer one that has
    // awoken stays reachable.
    if (m_instance.get() == this) m_instance.reset();
}

void XUIManage::Add(XAndroidBackClick* view) {
    if (!view) return;
    // The counter is never set back, not even by RemoveAll, so a view enabled again gets the
    // highest number and counts as newest.
    view->id = m_androidCloseId++;
    lis.emplace_back(view);
    Outlog::Debug("back key: view " + view->gameObject().name + " added as " + std::to_string(view->id));
}

void XUIManage::Remove(XAndroidBackClick* view) {
    auto it = std::find_if(lis.begin(), lis.end(), [view](const auto& r) { return r.get() == view; });
    if (it == lis.end()) return;
    lis.erase(it);
    Outlog::Debug("back key: view " + view->gameObject().name + " removed");
}

void XUIManage::RemoveAll() {
    // The views stay enabled but no longer answer the key until they are enabled again.
    lis.clear();
    IsCanBackMainPannel = true;
    Outlog::Debug("back key: every view cleared");
}

void XUIManage::ShowExitDialog() {
    Outlog::Debug("back key: the exit dialog");
    if (exitDialog) exitDialog();
}

void XUIManage::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) BackKey();
}

void XUIManage::BackKey() { Back(); }

bool XUIManage::Back() {
    XUIManage* m = m_Instance();
    if (!m) return false;
    auto& lis = m->lis;
    // Views destroyed without their disable call read as gone.
    lis.erase(std::remove_if(lis.begin(), lis.end(), [](const auto& r) { return !r; }), lis.end());
    if (lis.empty()) {
        m->ShowExitDialog();
        return false;
    }
    // The highest id ends up last. With a screen 3, a dialog 5 and a screen 7, `last` starts as 7
    // and the loop below moves it to 5.
    std::stable_sort(lis.begin(), lis.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    XAndroidBackClick* last = lis.back().get();
    // A dialog or the loading mask takes every touch: a view opened after it lies
    // under it, and the key must not close that view behind the dialog.
    for (auto it = lis.rbegin(); it != lis.rend(); ++it)
        if ((*it)->gameObject().activeInHierarchy() && OnDialogLayer((*it)->gameObject())) {
            last = it->get();
            break;
        }
    if (!last->gameObject().activeInHierarchy()) {
        m->ShowExitDialog();
        return false;
    }
    // The entry is not erased here: the view leaves the list through its own disable or Remove.
    last->Close();
    return true;
}
