#pragma once
// A widget's rectangle in world space, from its four corners, for tests that
// check what stands apart on an authored screen.
#include <algorithm>

#include "widgets/Widget.h"

namespace testing_support {

inline widgets::Box WorldBox(const widgets::Widget& w) {
    engine::Vector3 c[4];
    w.worldCorners(c);
    widgets::Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
        b.xMin = std::min(b.xMin, p.x), b.yMin = std::min(b.yMin, p.y);
        b.xMax = std::max(b.xMax, p.x), b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

}  // namespace testing_support
