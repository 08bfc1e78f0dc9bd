#pragma once
// A panel: draw order, shared alpha and an optional clip area for the
// widgets below it.
#include <array>
#include <vector>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Widget.h"

namespace widgets {

enum class Clipping { None, SoftClip, TextureMask, ConstrainButDontClip };
constexpr std::array<std::string_view, 4> FieldNames(Clipping) {
    return {"None", "SoftClip", "TextureMask", "ConstrainButDontClip"};
}

// The UI's layers, bottom first, the same in every scene: the pages, the
// legion window stack, the pop-ups, the tips and hints, the dialogs with the
// loading mask. Within a layer the one opened last lies over the older, for
// drawing and for touches; the depths inside one opened thing keep their order.
enum class Layer { Inherit = -1, Page = 0, Window = 1, Pop = 2, Tip = 3, Dialog = 4 };
std::string_view LayerName(Layer l);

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
    // The touch handling runs from the first panel the frame loop reaches
    // (EventSystem::Process, once a frame); the other panels leave the loop.
    void Awake() override;
    void Start() override;
    void Update() override;
    ~Panel() override;
    void OnEnable() override;
    void OnDisable() override;
    // The enabled panel on this very object, without a component search.
    static Panel* On(const GameObject* go);

    // The layer this panel opens on: the one set here (SetLayer), else the one
    // the UI framework tells from the screen kind on this object (classifier),
    // else Inherit (it lies in the layer of the panel above it).
    Layer layer() const;
    // Puts the panel on a layer and over everything opened there before it.
    void SetLayer(Layer l);
    // When it was last opened (enabled or raised); later is higher. Global
    // over all layers, so a check can tell what came after what.
    std::uint64_t opened() const { return opened_; }
    // The screen kind's layer for a panel without one set (installed by the UI framework).
    static inline std::function<Layer(const GameObject&)> classifier;
    // The enabled panels that open a layer of their own.
    static std::vector<Panel*> LayerRoots();

private:
    float alpha_ = 1.0f;
    Layer set_ = Layer::Inherit;
    mutable Layer classified_ = Layer::Inherit;
    mutable bool known_ = false;
    std::uint64_t opened_ = 0;
    // Where the frame loop calls it among the panels: the loop keeps the
    // order components woke in.
    std::uint64_t woke_ = 0;
    bool begun_ = false;   // its Start ran
    bool running_ = false;  // among the panels the loop would call (enabled and started)
    void JoinRunning();
    void LeaveRunning(bool handOn);
};

}  // namespace widgets
