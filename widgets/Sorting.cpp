/*
 * Collects a transform's direct children and puts them in layout order. The sorts are stable, so
 * children that compare equal keep their sibling order, and so does the whole list under None.
 */
#include "widgets/Sorting.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"

namespace widgets {

std::vector<engine::Transform*> SortedChildren(const engine::Transform& t, bool hideInactive, Sorting sorting,
                                               const ChildComparison& custom) {
    std::vector<engine::Transform*> list;
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* c = t.GetChild(i);
        if (!c || c->gameObject().destroyPending()) continue;
        // Looks at the child's own switch, not its parents', so a layout under an inactive parent
        // still counts its active children.
        if (hideInactive && !c->gameObject().activeSelf()) continue;
        list.push_back(c);
    }
    switch (sorting) {
        case Sorting::Alphabetic:
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->gameObject().name < b->gameObject().name; });
            break;
        case Sorting::Horizontal:
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->localPosition().x < b->localPosition().x; });
            break;
        case Sorting::Vertical:
            // Larger y goes first, so the list runs from top to bottom.
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->localPosition().y > b->localPosition().y; });
            break;
        case Sorting::Custom:
            // Without a comparison function, Custom leaves the sibling order.
            if (custom) std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return custom(a, b) < 0; });
            break;
        case Sorting::None: break;
    }
    return list;
}

}  // namespace widgets
