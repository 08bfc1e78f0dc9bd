#pragma once
// Small view helpers the match screens share: children by path, shown or
// hidden, text by language key or as typed, sprite names, button binding.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace match_ui {

engine::GameObject* Child(engine::GameObject* go, std::string_view path);
void Shown(engine::GameObject* go, bool on);
// A language key, translated (a localised label keeps the key for language changes).
void Key(engine::GameObject* go, const std::string& key);
// Text as it stands: names and other players' words.
void Plain(engine::GameObject* go, const std::string& text);
void SpriteOf(engine::GameObject* go, const std::string& name);
// A button with the click sound and the pressed sprite, firing on a release over it.
void Bind(engine::GameObject* button, std::function<void()> action);
// A dark background or similar: fires on the press.
void BindPress(engine::GameObject* area, std::function<void()> action);
engine::GameObject* Make(const char* path, engine::GameObject* parent);
// The component of a template made under the parent; the object is dropped when it has none.
template <class T>
T* MakePop(const char* path, engine::GameObject* parent) {
    engine::GameObject* go = Make(path, parent);
    T* pop = go ? go->GetComponent<T>() : nullptr;
    if (!pop && go) engine::DestroyImmediate(go);
    return pop;
}
void ClearChildren(engine::GameObject* holder);
// A room's ten slot items: the left column laid out by the grid, the right one beside it.
void RoomSlots(engine::GameObject* grid, const char* itemPath, int count);
// The chat line typed under "Input" of the button, filtered and trimmed; the field is emptied.
std::string TakeChat(engine::GameObject* chatButton);
// The newest lines of a notice log, one label each, at most the limit.
void NoticeLabels(engine::GameObject* grid, const std::vector<std::string>& lines, size_t limit);
void Layout(engine::GameObject* holder);

}  // namespace match_ui
