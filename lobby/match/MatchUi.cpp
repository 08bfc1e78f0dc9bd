#include "lobby/match/MatchUi.h"

#include "core/ResourceLoader.h"
#include "core/TextTool.h"
#include "ui/BasePanel.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/InputField.h"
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

void RoomSlots(engine::GameObject* grid, const char* itemPath, int count) {
    if (!grid || grid->transform().childCount() == count) return;
    ClearChildren(grid);
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* item = Make(itemPath, grid)) item->name = std::to_string(i);
    Layout(grid);
    if (auto* g = grid->GetComponent<widgets::Grid>()) g->SetEnabled(false);
    const int half = count / 2;
    for (int i = half; i < grid->transform().childCount() && i < count; ++i)
        grid->transform().GetChild(i)->SetLocalPosition(engine::Vector3{612, 163.0f - 83.0f * static_cast<float>(i - half), 0});
}

std::string TakeChat(engine::GameObject* chatButton) {
    engine::GameObject* in = Child(chatButton, "Input");
    auto* field = in ? in->GetComponent<widgets::InputField>() : nullptr;
    if (!field) return {};
    bool replaced = false;
    std::string text = TextTool::Instance().Filter(field->value(), replaced);
    field->SetValue("");
    const auto b = text.find_first_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

void NoticeLabels(engine::GameObject* grid, const std::vector<std::string>& lines, size_t limit) {
    if (!grid) return;
    ClearChildren(grid);
    for (size_t i = lines.size() > limit ? lines.size() - limit : 0; i < lines.size(); ++i) {
        engine::GameObject* go = engine::GameObject::Create("Line" + std::to_string(i), &grid->transform());
        auto* l = go->AddComponent<widgets::Label>();
        l->fontSize = 35;
        l->SetTextRaw(lines[i]);
    }
    Layout(grid);
}

}  // namespace match_ui
