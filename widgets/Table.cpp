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
    repositionNow = false;
    const auto list = GetChildList();
    const std::size_t n = list.size();
    if (n == 0) {
        if (auto f = onReposition) f();
        return;
    }
    const std::size_t cols = columns > 0 ? static_cast<std::size_t>(columns) : n;
    const std::size_t rows = (n + cols - 1) / cols;
    std::vector<Box> b(n);
    std::vector<float> colW(cols, 0), rowH(rows, 0);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = CalculateRelativeBounds(*list[i], *list[i]);
        colW[i % cols] = std::max(colW[i % cols], b[i].width());
        rowH[i / cols] = std::max(rowH[i / cols], b[i].height());
    }
    float y = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t i = r * cols + c;
            if (i >= n) break;
            Vector3 p = list[i]->localPosition();
            p.x = x + padding.x - b[i].xMin;
            if (direction == Direction::Down) p.y = y - padding.y - b[i].yMax;
            else p.y = y + padding.y - b[i].yMin;
            list[i]->SetLocalPosition(p);
            x += colW[c] + padding.x * 2;
        }
        y += (direction == Direction::Down ? -1.0f : 1.0f) * (rowH[r] + padding.y * 2);
    }
    EventSystem::Invalidate();
    if (auto f = onReposition) f();
}

void Table::Update() {
    if (repositionNow) Reposition();
}

void Table::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
