/*
 * Lays children out in rows and columns sized by their content. Reposition measures the children,
 * places them from the origin cell by cell, then shifts the whole block so that its pivot lies on
 * the origin. Update runs it when repositionNow is set.
 */
#include "widgets/Table.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/EventSystem.h"
#include "widgets/Sorting.h"
#include "widgets/Widget.h"

namespace widgets {

// --- Table -------------------------------------------------------------------

std::vector<engine::Transform*> Table::GetChildList() const {
    return SortedChildren(transform(), hideInactive, sorting, onCustomSort);
}

void Table::Reposition() {
    // Cleared first, so a request made by onReposition during this pass is kept for the next
    // Update.
    repositionNow = false;
    const auto list = GetChildList();
    const std::size_t n = list.size();
    if (n == 0) {
        if (auto f = onReposition) f();
        return;
    }
    const std::size_t cols = columns > 0 ? static_cast<std::size_t>(columns) : n;
    // Rounds up: 5 children in 2 columns need 3 rows. The early return above keeps cols from being
    // 0 here.
    const std::size_t rows = (n + cols - 1) / cols;
    std::vector<Box> b(n);
    std::vector<float> colW(cols, 0), rowH(rows, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // Measured in the child's own space, so xMin and yMax tell how far its edges lie from its
        // origin.
        b[i] = CalculateRelativeBounds(*list[i], *list[i]);
        colW[i % cols] = std::max(colW[i % cols], b[i].width());
        rowH[i / cols] = std::max(rowH[i / cols], b[i].height());
    }
    const Vector2 ca = PivotOffset(cellAlignment);
    float y = 0, totalW = 0;
    for (float w : colW) totalW += w + padding.x * 2;
    for (std::size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t i = r * cols + c;
            if (i >= n) break;
            Vector3 p = list[i]->localPosition();
            const float spareW = colW[c] - b[i].width(), spareH = rowH[r] - b[i].height();
            // Subtracting xMin puts the child's left edge, not its origin, at the padded cell
            // edge. A child 40 wide in a column of 100 has 60 to spare, and ca.x = 0.5 moves it 30
            // right.
            p.x = x + padding.x - b[i].xMin + spareW * ca.x;
            if (direction == Direction::Down) p.y = y - padding.y - b[i].yMax - spareH * (1 - ca.y);
            else p.y = y + padding.y - b[i].yMin + spareH * ca.y;
            list[i]->SetLocalPosition(p);
            x += colW[c] + padding.x * 2;
        }
        y += (direction == Direction::Down ? -1.0f : 1.0f) * (rowH[r] + padding.y * 2);
    }
    // The block's pivot point sits on the origin (its top left by default).
    const Vector2 po = PivotOffset(pivot);
    const float totalH = std::fabs(y);
    // A block 300 wide with po.x = 1 shifts by -300 and so ends at the origin.
    const float dx = -totalW * po.x;
    const float dy = direction == Direction::Down ? totalH * (1 - po.y) : -totalH * po.y;
    if (dx != 0 || dy != 0)
        for (engine::Transform* t : list) t->SetLocalPosition(t->localPosition() + Vector3{dx, dy, 0});
    EventSystem::Invalidate();
    if (auto f = onReposition) f();
}

void Table::Update() {
    if (repositionNow) Reposition();
}

void Table::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
