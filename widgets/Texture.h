#pragma once
// A widget showing a whole texture (or a part of it by its UV rectangle).
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "widgets/Widget.h"

namespace widgets {

class Texture : public Widget {
public:
    std::string textureName;
    std::shared_ptr<engine::Texture> mainTexture;
    engine::Rect uvRect{0, 0, 1, 1};
    void MakePixelPerfect() override;
    std::string Describe() const override;
    const char* kind() const override { return "Texture"; }
    template <class V> void Visit(V& v) { Widget::Visit(v); v("texture", textureName); }
    void Deserialize(const engine::Fields& f) override;
};

}  // namespace widgets
