#include "lobby/match/MatchUi.h"

#include "core/ResourceLoader.h"
#include "ui/BasePanel.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace match_ui {

engine::GameObject* Child(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void Shown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Key(engine::GameObject* go, const std::string& key) {
    if (auto* l = go ? go->GetComponent<LocalizedLabel>() : nullptr) l->SetText(key);
    else if (auto* p = go ? go->GetComponent<widgets::Label>() : nullptr) p->SetTextRaw(UIServices::Translate(key));
}

void Plain(engine::GameObject* go, const std::string& text) {
    if (auto* l = go ? go->GetComponent<widgets::Label>() : nullptr) l->SetTextRaw(text);
}

void SpriteOf(engine::GameObject* go, const std::string& name) {
    if (auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr) s->spriteName = name;
}

void Bind(engine::GameObject* button, std::function<void()> action) {
    if (button) BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(button), std::move(action), "ClickBtn", false, "_p");
}

void BindPress(engine::GameObject* area, std::function<void()> action) {
    if (!area) return;
    auto* t = widgets::EventTrigger::Get(area);
    t->onPress.clear();
    t->onPress.push_back(std::move(action));
}

engine::GameObject* Make(const char* path, engine::GameObject* parent) {
    return parent ? ResourceLoader::CreateAndInitObject(path, &parent->transform()) : nullptr;
}

void ClearChildren(engine::GameObject* holder) {
    if (!holder) return;
    engine::Transform& t = holder->transform();
    while (t.childCount() > 0) engine::DestroyImmediate(&t.GetChild(0)->gameObject());
}

void Layout(engine::GameObject* holder) {
    if (auto* g = holder ? holder->GetComponent<widgets::Grid>() : nullptr) g->Reposition();
}

}  // namespace match_ui
