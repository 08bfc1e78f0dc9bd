#pragma once
// Small shared steps of the mail and profile screens: children found by
// name, texts set as language keys or as plain text (another player's
// words: markup shown, never applied), sprites, visibility, button binding
// with the pressed "_p" look, and list items made from templates.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace personal {

// The child at the path ("a/b"), else the first descendant of that name; null when none.
engine::GameObject* Child(engine::GameObject* root, std::string_view path);
template <class T>
T* Comp(engine::GameObject* root, std::string_view path) {
    engine::GameObject* go = Child(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// A language key with format arguments, translated when shown.
void SetText(engine::GameObject* label, const std::string& key, const std::vector<std::string>& args = {});
// Text as it stands: not translated, colour markup shown as typed.
void SetPlain(engine::GameObject* label, const std::string& text);
// The text a label shows now (tests, the questions that quote a name).
std::string TextOf(engine::GameObject* label);
void SetSprite(engine::GameObject* go, const std::string& spriteName);
std::string SpriteOf(engine::GameObject* go);
void SetActive(engine::GameObject* go, bool on);
// Greyed look and no touch while off.
void SetEnabled(engine::GameObject* go, bool on);

// The fading warning line under the parent.
void WarnTip(engine::Transform* parent, const std::string& key, const std::vector<std::string>& args = {});

// Fires once on a release over the button, after the click sound.
void Bind(engine::GameObject* button, std::function<void()> action, const std::string& sound = "ClickBtn");
// Fires on the press itself (the dimmed backgrounds).
void BindPress(engine::GameObject* area, std::function<void()> action);

// A list item from its template under the parent; null when it cannot be made.
engine::GameObject* Make(const std::string& templatePath, engine::GameObject* parent);
void ClearChildren(engine::GameObject* parent);
// A pop-up's component from its template made under the parent; null (and
// nothing left behind) when the template does not make one.
template <class T>
T* MakePop(const std::string& templatePath, engine::GameObject* parent) {
    engine::GameObject* go = Make(templatePath, parent);
    T* pop = go ? go->GetComponent<T>() : nullptr;
    if (!pop && go) engine::DestroyImmediate(go);
    return pop;
}
// Lays out a grid or table on the object (or under it).
void Layout(engine::GameObject* holder);

}  // namespace personal
