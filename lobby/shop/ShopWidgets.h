#pragma once
// The shop screens' small writes to named children of their templates; a
// child that is not there is left alone.
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "ui/LocalizedLabel.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"

namespace shopui {

inline engine::Transform* At(engine::Transform* root, std::string_view path) {
    if (!root) return nullptr;
    return path.empty() ? root : root->Find(path);
}
inline engine::Transform* At(engine::GameObject* root, std::string_view path) {
    return At(root ? &root->transform() : nullptr, path);
}

// A language key on a translated label, the text itself on a plain one.
inline void Text(engine::Transform* root, std::string_view path, const std::string& text) {
    engine::Transform* t = At(root, path);
    if (!t) return;
    if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetText(text);
    else if (auto* p = t->gameObject().GetComponent<widgets::Label>()) p->SetTextRaw(text);
}

inline void Raw(engine::Transform* root, std::string_view path, const std::string& text) {
    if (engine::Transform* t = At(root, path))
        if (auto* l = t->gameObject().GetComponent<widgets::Label>()) l->SetTextRaw(text);
}

inline void SpriteName(engine::Transform* root, std::string_view path, const std::string& name) {
    engine::Transform* t = At(root, path);
    if (auto* s = t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr) s->spriteName = name;
}

inline void Shown(engine::Transform* root, std::string_view path, bool on) {
    if (engine::Transform* t = At(root, path)) t->gameObject().SetActive(on);
}

inline void Relayout(engine::Transform* t) {
    if (!t) return;
    if (auto* g = t->gameObject().GetComponent<widgets::Grid>()) g->Reposition();
    if (auto* tb = t->gameObject().GetComponent<widgets::Table>()) tb->Reposition();
}

}  // namespace shopui
