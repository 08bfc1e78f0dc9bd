/*
 * Lays a transform's children out in equal cells, line after line, then shifts the whole block to
 * suit the pivot. Reposition can be called directly, or asked for by setting repositionNow, which
 * Update picks up. Each run fetches the children afresh, places them, invalidates the event system
 * and calls onReposition last.
 */
#include "widgets/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/SpringPosition.h"
#include "widgets/EventSystem.h"
#include "widgets/Sorting.h"
#include "widgets/Widget.h"

namespace widgets {

// --- Grid --------------------------------------------------------------------

std::vector<engine::Transform*> Grid::GetChildList() const {
    return SortedChildren(transform(), hideInactive, sorting, onCustomSort);
}

void Grid::Reposition() {
    // Cleared first, so that a request raised by onReposition below survives until the next
    // Update.
    repositionNow = false;
    const auto list = GetChildList();
    int x = 0, y = 0, maxX = 0, maxY = 0;
    std::vector<Vector3> pos;
    pos.reserve(list.size());
    for (engine::Transform* t : list) {
        const float z = t->localPosition().z;
        pos.push_back(arrangement == Arrangement::Horizontal
                          ? Vector3{cellWidth * static_cast<float>(x), -cellHeight * static_cast<float>(y), z}
                          : Vector3{cellWidth * static_cast<float>(y), -cellHeight * static_cast<float>(x), z});
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
    const Vector2 po = PivotOffset(pivot);
    // Extents count steps between cells, not cells: five children, three per line, in horizontal
    // 200 by 200 cells reach maxX 2 and maxY 1, so w is 400 and h is 200.
    const float w = arrangement == Arrangement::Horizontal ? static_cast<float>(maxX) * cellWidth : static_cast<float>(maxY) * cellWidth;
    const float h = arrangement == Arrangement::Horizontal ? static_cast<float>(maxY) * cellHeight : static_cast<float>(maxX) * cellHeight;
    const float dx = w * po.x, dy = -h * (1 - po.y);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Vector3 p{pos[i].x - dx, pos[i].y - dy, pos[i].z};
        if (animateSmoothly && engine::Application::isPlaying()) SpringPosition::Begin(&list[i]->gameObject(), p, 15);
        else list[i]->SetLocalPosition(p);
    }
    EventSystem::Invalidate();
    // Runs a copy, which stays alive even if the callback replaces onReposition.
    if (auto f = onReposition) f();
}

void Grid::Update() {
    if (repositionNow) Reposition();
}

void Grid::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
