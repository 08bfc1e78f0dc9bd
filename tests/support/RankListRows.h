#pragma once
// Where a finger goes to drag the rank list: the row nearest the middle of
// the list's view, so the touch always lands on a row, wherever the list is.
#include <cmath>

#include "engine/GameObject.h"
#include "lobby/shop/RankModule.h"
#include "widgets/Panel.h"

namespace testing_support {

inline engine::GameObject* MiddleRow(RankModule* ranks) {
    auto* panel = ranks && ranks->wrapRank ? ranks->wrapRank->GetComponentInParent<widgets::Panel>() : nullptr;
    if (!panel) return nullptr;
    const engine::Vector4 r = panel->finalClipRegion();
    const float mid = panel->transform().TransformPoint({r.x, r.y, 0}).y;
    engine::GameObject* best = nullptr;
    float gap = 0;
    engine::Transform& list = ranks->wrapRank->transform();
    for (int i = 0; i < list.childCount(); ++i) {
        engine::GameObject& row = list.GetChild(i)->gameObject();
        if (!row.activeSelf()) continue;
        const float d = std::abs(row.transform().TransformPoint({0, 0, 0}).y - mid);
        if (!best || d < gap) {
            best = &row;
            gap = d;
        }
    }
    return best;
}

}  // namespace testing_support
