#pragma once
// An image from an atlas: simple, sliced, tiled or filled (bars, dials), greyed
// for the disabled look, or drawn as equal cells.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/FieldAdaptors.h"
#include "engine/Math.h"
#include "widgets/Atlas.h"
#include "widgets/Widget.h"

namespace widgets {

enum class SpriteType { Simple, Sliced, Tiled, Filled, Advanced };
constexpr std::array<std::string_view, 5> FieldNames(SpriteType) {
    return {"Simple", "Sliced", "Tiled", "Filled", "Advanced"};
}
enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class Flip { Nothing, Horizontally, Vertically, Both };
constexpr std::array<std::string_view, 4> FieldNames(Flip) { return {"Nothing", "Horizontally", "Vertically", "Both"}; }

class Sprite : public Widget {
public:
    std::string atlasName;
    std::string spriteName;
    SpriteType type = SpriteType::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invert = false;
    bool isGrey = false;  // drawn in grey (disabled look)
    Flip flip = Flip::Nothing;  // mirrored drawing (arrows that point both ways)
    bool applyGradient = false;
    Color gradientTop{1, 1, 1, 1};
    Color gradientBottom{0.7f, 0.7f, 0.7f, 1};
    // Drawn as `cellCount` equal cells `cellGap` apart and filled by the fill
    // amount (a segmented bar); the emptied part takes `emptyColor`. 0: one piece.
    int cellCount = 0;
    float cellGap = 0;
    Color emptyColor{0, 0, 0, 0};
    // How full cell i is (0..1) at the current fill amount.
    float CellFill(int i) const;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    std::shared_ptr<Atlas> atlas() const { return Atlas::Find(atlasName); }
    const SpriteData* spriteData() const;
    void MakePixelPerfect() override;
    std::string Describe() const override;
    const char* kind() const override { return "Sprite"; }
    template <class V> void Visit(V& v) {
        Widget::Visit(v); v("atlas", atlasName); v("spriteName", spriteName); v("type", type);
        v("fillAmount", engine::Via<float>([this](float a) { SetFillAmount(a); })); v("invert", invert);
        v("isGrey", isGrey); v("flip", flip); v("applyGradient", applyGradient); v("cellCount", cellCount); v("cellGap", cellGap);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace widgets
