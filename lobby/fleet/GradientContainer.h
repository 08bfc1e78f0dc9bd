#pragma once
// One authored colour gradient, held for the 2D effects that colour their
// sprites over a lifetime (0 at birth, 1 at the end).
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Registry.h"

struct GradientColorKey {
    float time = 0;  // 0..1
    engine::Color color;
    template <class V> void Visit(V& v) { v("time", time); v("color", color); }
};

struct ColorGradient {
    std::vector<GradientColorKey> colorKeys;
    template <class V> void Visit(V& v) { v("colorKeys", colorKeys); }
    // The colour at t: linear between the keys around it, the nearest key's
    // outside them, white with no keys, the colour at 0 for a time that is no
    // number. Keys may be authored in any order.
    engine::Color Evaluate(float t) const;
};

class GradientContainer : public engine::Component {
public:
    ColorGradient gradientColor;  // empty until a template gives one
    template <class V> void Visit(V& v) { v("gradientColor", gradientColor); }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
};
