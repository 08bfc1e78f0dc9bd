#pragma once
// Small child helpers the fleet and crew screens share: a missing child or
// component changes nothing, so a template short of a node is drawn, not read
// past.
#include <string>
#include <vector>

#include "core/ServerText.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/fleet/ShipPanel.h"
#include "session/MasterSeam.h"
#include "ui/BasePanel.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "ui/XUIManage.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace fleetui {

inline void SetOn(engine::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

template <class C>
C* Get(engine::Transform* t) {
    return t ? t->gameObject().GetComponent<C>() : nullptr;
}

inline engine::Transform* Child(engine::Transform* t, const std::string& path) { return t ? t->Find(path) : nullptr; }

// Child i of the object; null for no object or an index outside its children.
inline engine::Transform* ChildAt(const engine::Ref<engine::GameObject>& parent, int i) {
    return parent && i >= 0 && i < parent->transform().childCount() ? parent->transform().GetChild(i) : nullptr;
}

// A language key (translated when shown) through a localised label; a plain
// label gets the key translated and formatted now, as it cannot do it itself.
inline void Text(engine::Transform* t, const std::string& key, const std::vector<std::string>& args = {}) {
    if (auto* l = Get<LocalizedLabel>(t)) {
        l->mLocalization = true;
        l->SetText(key, args);
    } else if (auto* raw = Get<widgets::Label>(t)) {
        raw->SetTextRaw(UIServices::Format(UIServices::Translate(key), args));
    }
}

// The server's dust or copies as a screen shows them: never below 0, as the
// top bar shows its currencies.
inline int ShownCount(int value, const char* what) { return static_cast<int>(server_text::Count(value, what)); }

// Names and numbers as they stand: markup in a player's text is shown, not applied.
inline void Raw(engine::Transform* t, const std::string& text) {
    if (auto* l = Get<widgets::Label>(t)) {
        l->supportEncoding = false;
        if (auto* loc = dynamic_cast<LocalizedLabel*>(l)) {
            loc->mLocalization = false;  // kept as it stands across a language change
            loc->SetText(text);
        } else {
            l->SetTextRaw(text);
        }
    }
}

inline void SpriteName(engine::Transform* t, const std::string& name) {
    if (auto* s = Get<widgets::Sprite>(t)) s->spriteName = name;
}

inline void Collider(engine::Transform* t, bool on) {
    if (auto* c = Get<widgets::BoxCollider>(t)) c->SetEnabled(on);
}

inline void ClearChildren(engine::Transform* t) {
    if (!t) return;
    while (t->childCount() > 0) engine::DestroyImmediate(&t->GetChild(t->childCount() - 1)->gameObject());
}

// A template made under the parent; null when it cannot be made.
inline engine::GameObject* Create(const std::string& path, engine::Transform* parent) {
    auto t = engine::Resources::LoadTemplate(path);
    return t ? t->Instantiate(parent) : nullptr;
}

// Back to the start of the scroll view the node sits in, if any.
inline void ResetScroll(engine::Transform* t) {
    for (engine::Transform* p = t; p; p = p->parent())
        if (auto* sv = Get<widgets::ScrollView>(p)) {
            sv->ResetPosition();
            return;
        }
}

// A pop-up's close button (released, with its sound and pressed sprite) and
// its dark background (on press) both run `close`.
inline void BindClose(engine::GameObject* btnClose, engine::GameObject* btnDisable, const std::function<void()>& close) {
    if (btnClose) BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose), close, "ClickBtn", true, "_p");
    if (btnDisable) {
        auto* trig = widgets::EventTrigger::Get(btnDisable);
        trig->onPress.clear();
        trig->onPress.push_back(close);
    }
}

// Where a screen of the ship page puts its pop-ups: the page, else beside the screen.
inline engine::Transform* PageOf(engine::Component& c) {
    ShipPanel* page = c.GetComponentInParent<ShipPanel>();
    return page ? &page->transform() : c.transform().parent() ? c.transform().parent() : &c.transform();
}

// The back key on a pane of the ship page: the pane leaves the back-key list
// and the page answers.
inline void BackToPage(engine::Component& c) {
    if (auto* back = c.GetComponent<XAndroidBackClick>()) back->Remove();
    if (ShipPanel* page = c.GetComponentInParent<ShipPanel>()) page->ShipPanelBackClick();
    else MasterSeam::BackClick();
}

}  // namespace fleetui
