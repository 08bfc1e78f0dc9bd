#pragma once
// The shadow or outline a label draws behind its text, in its own colour:
// a component beside the label on the same object.
#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/FieldAdaptors.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Registry.h"

namespace widgets {

class LabelEffect : public engine::Component {
public:
    enum class Style { None, Shadow, Outline };
    friend constexpr std::array<std::string_view, 3> FieldNames(Style) { return {"None", "Shadow", "Outline"}; }
    Style style = Style::Shadow;
    engine::Color color{0, 0, 0, 1};
    engine::Vector2 distance{1, 1};  // how far the shadow falls, right and down

    template <class V> void Visit(V& v) { v("style", style); v("color", color); v("distance", distance); }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }

    // The object's effect, made when it has none, set to `s`.
    static LabelEffect* Set(engine::GameObject* go, Style s) {
        if (!go) return nullptr;
        LabelEffect* e = go->GetComponent<LabelEffect>();
        if (!e) e = go->AddComponent<LabelEffect>();
        e->style = s;
        return e;
    }
};

}  // namespace widgets
