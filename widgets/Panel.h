#pragma once
// A panel: draw order, shared alpha and an optional clip area for the
// widgets below it.
#include <array>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Widget.h"

namespace widgets {

enum class Clipping { None, SoftClip, TextureMask, ConstrainButDontClip };
constexpr std::array<std::string_view, 4> FieldNames(Clipping) {
    return {"None", "SoftClip", "TextureMask", "ConstrainButDontClip"};
}

// Groups the widgets below it: draw order (sorting order, then depth),
// alpha for all of them, and optionally a clip rectangle.
class Panel : public UIRect {
public:
    AreaField<int> depth;
    AreaField<int> sortingOrder;
    AreaField<Clipping> clipping{Clipping::None};
    // Centre x, y and size w, h of the clip area in the panel's own space.
    AreaPoint<Vector4> baseClipRegion{Vector4{0, 0, 300, 200}};
    AreaPoint<Vector2> clipOffset;
    Vector2 clipSoftness{4, 4};

    float alpha() const override { return alpha_; }
    void SetAlpha(float a) override { alpha_ = a; }
    bool clips() const { return clipping == Clipping::SoftClip || clipping == Clipping::TextureMask; }
    // The clip area as laid out now: centre moved by the clip offset.
    Vector4 finalClipRegion() const;
    // The clip area in world space (everything when it does not clip).
    Box worldClip() const;
    // World-space intersection of the clip areas of this panel and all above it.
    Box combinedWorldClip() const;
    // The nearest panel strictly above this one.
    Panel* parentPanel() const;
    // Brings the layout up to date (nothing is cached; kept for callers).
    void Refresh() {}
    template <class V> void Visit(V& v) {
        v("depth", depth); v("sortingOrder", sortingOrder); v("alpha", alpha_); v("clipping", clipping);
        v("clipRegion", baseClipRegion); v("clipOffset", clipOffset);
    }
    void Deserialize(const engine::Fields& f) override;
    void Update() override;
    ~Panel() override;
    void OnEnable() override;
    void OnDisable() override;
    // The enabled panel on this very object, without a component search.
    static Panel* On(const GameObject* go);

private:
    float alpha_ = 1.0f;
};

}  // namespace widgets
