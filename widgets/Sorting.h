#pragma once
// The order in which grids and tables lay out their children.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Transform.h"

namespace widgets {

enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };
constexpr std::array<std::string_view, 5> FieldNames(Sorting) {
    return {"None", "Alphabetic", "Horizontal", "Vertical", "Custom"};
}
// Negative when a goes before b, as the screens write their comparisons.
using ChildComparison = std::function<int(engine::Transform* a, engine::Transform* b)>;

// Children in layout order: destroyed ones left out, inactive ones when asked, sorted.
std::vector<engine::Transform*> SortedChildren(const engine::Transform& t, bool hideInactive, Sorting sorting,
                                               const ChildComparison& custom);

}  // namespace widgets
