#pragma once
// How the legion screens put text on their labels: language keys through
// the label's translation, other players' names and texts exactly as they
// stand (no markup read).
#include <string>
#include <vector>

#include "core/TextTool.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/Label.h"

namespace feed_text {

inline void SetKey(widgets::Label* l, const std::string& key, std::vector<std::string> args = {}) {
    if (!l) return;
    if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) {
        ll->SetDLabel(true);
        ll->SetText(key, std::move(args));
    } else {
        l->SetTextRaw(TextTool::Format(UIServices::Translate(key), args));
    }
}

// The same on the label of a found child (none: nothing).
inline void SetKey(engine::Transform* t, const std::string& key, std::vector<std::string> args = {}) {
    SetKey(t ? t->gameObject().GetComponent<widgets::Label>() : nullptr, key, std::move(args));
}

inline void SetPlain(widgets::Label* l, const std::string& text) {
    if (!l) return;
    if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) ll->SetDLabel(false);
    l->supportEncoding = false;
    l->SetTextRaw(text);
}

// Text composed in code that may carry markup of its own (names in it escaped).
inline void SetRaw(widgets::Label* l, const std::string& text) {
    if (!l) return;
    if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) ll->SetDLabel(false);
    l->SetTextRaw(text);
}

inline void Show(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
inline void Show(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

}  // namespace feed_text
