#pragma once
// Small child helpers the fleet and crew screens share: a missing child or
// component changes nothing, so a template short of a node is drawn, not read
// past.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "ui/LocalizedLabel.h"
#include "widgets/BoxCollider.h"
#include "widgets/Label.h"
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

// A language key (translated when shown) through a localised label; plain text otherwise.
inline void Text(engine::Transform* t, const std::string& key, const std::vector<std::string>& args = {}) {
    if (auto* l = Get<LocalizedLabel>(t)) {
        l->mLocalization = true;
        l->SetText(key, args);
    } else if (auto* raw = Get<widgets::Label>(t)) {
        raw->SetTextRaw(key);
    }
}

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

}  // namespace fleetui
