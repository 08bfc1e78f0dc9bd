/*
 * Small helpers that find, write, bind, create and clear the objects of a screen. The ones taking
 * an object accept null and then do nothing or return an empty value, so a failed Child lookup can
 * be passed straight on. SetText and SetPlain both write labels but turn a localized label's
 * translation on and off respectively, so the last call decides how it behaves.
 */
#include "lobby/personal/PersonalUi.h"

#include "core/ResourceLoader.h"
#include "engine/Registry.h"
#include "ui/BasePanel.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"

namespace personal {

engine::GameObject* Child(engine::GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    if (engine::Transform* t = root->transform().Find(path)) return &t->gameObject();
    // Only a bare name falls back to the deep search; a path with a slash that doesn't match gives
    // null rather than an object from elsewhere.
    if (path.find('/') == std::string_view::npos)
        if (engine::Transform* t = root->transform().FindDeep(path)) return &t->gameObject();
    return nullptr;
}

void SetText(engine::GameObject* go, const std::string& key, const std::vector<std::string>& args) {
    if (!go) return;
    // Tried before the plain label because a LocalizedLabel is also a Label; the other branch
    // would write the translated text without handing over the key.
    if (auto* l = go->GetComponent<LocalizedLabel>()) {
        // A label SetPlain left untranslated (a card's reset) translates its key again.
        if (!l->D_Label()) l->SetDLabel(true);
        l->SetText(key, args);
    } else if (auto* w = go->GetComponent<widgets::Label>()) {
        w->SetTextRaw(UIServices::Format(UIServices::Translate(key), args));
    }
}

void SetPlain(engine::GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* l = go->GetComponent<widgets::Label>()) {
        if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) ll->SetD_Label(false);
        // With encoding off, markup codes inside the text are shown as typed, which suits names
        // and other text written by players.
        l->supportEncoding = false;
        l->SetTextRaw(text);
    }
}

std::string TextOf(engine::GameObject* go) {
    auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
    return l ? l->text() : std::string();
}

void SetSprite(engine::GameObject* go, const std::string& name) {
    if (auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr) s->spriteName = name;
}

std::string SpriteOf(engine::GameObject* go) {
    auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr;
    return s ? s->spriteName : std::string();
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetEnabled(engine::GameObject* go, bool on) {
    if (!go) return;
    // Grey sprite and disabled collider go together, so a button that looks off also takes no
    // press; either part may be absent.
    if (auto* s = go->GetComponent<widgets::Sprite>()) s->isGrey = !on;
    if (auto* c = go->GetComponent<widgets::BoxCollider>()) c->SetEnabled(on);
}

void WarnTip(engine::Transform* parent, const std::string& key, const std::vector<std::string>& args) {
    if (UIServices::showWarnTip) UIServices::showWarnTip(parent, key, args);
}

void Bind(engine::GameObject* button, std::function<void()> action, const std::string& sound) {
    if (!button) return;
    BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(button), std::move(action), sound, false, "_p");
}

void BindPress(engine::GameObject* area, std::function<void()> action) {
    if (!area) return;
    auto* t = widgets::EventTrigger::Get(area);
    // Earlier handlers are dropped first, so binding a reused object again doesn't run the action
    // twice.
    t->onPress.clear();
    t->onPress.push_back(std::move(action));
}

engine::GameObject* Make(const std::string& path, engine::GameObject* parent) {
    return parent ? ResourceLoader::CreateAndInitObject(path, &parent->transform()) : nullptr;
}

void ClearChildren(engine::GameObject* parent) {
    if (!parent) return;
    // Collected first because DestroyImmediate shifts the remaining indexes: with three children,
    // destroying index 0 and moving on to 1 would skip the second.
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < parent->transform().childCount(); ++i)
        kids.push_back(&parent->transform().GetChild(i)->gameObject());
    for (engine::GameObject* k : kids) engine::DestroyImmediate(k);
}

void Layout(engine::GameObject* holder) {
    if (!holder) return;
    if (auto* g = holder->GetComponent<widgets::Grid>()) g->Reposition();
    if (auto* t = holder->GetComponent<widgets::Table>()) t->Reposition();
}

}  // namespace personal
