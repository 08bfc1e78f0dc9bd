#pragma once
// Drags a recycled list by a few rows, as a finger would, from the row nearest
// the middle of its view: up toward its later rows, or down toward its earlier ones.
#include <cmath>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Driver.h"
#include "widgets/Panel.h"

inline void DragRows(engine::GameObject* list, widgets::UIDriver& ui, float by) {
    auto* panel = list ? list->GetComponentInParent<widgets::Panel>() : nullptr;
    if (!panel) return;
    const engine::Vector4 r = panel->finalClipRegion();
    const float mid = panel->transform().TransformPoint({r.x, r.y, 0}).y;
    engine::GameObject* best = nullptr;
    float gap = 0;
    for (int i = 0; i < list->transform().childCount(); ++i) {
        engine::GameObject& row = list->transform().GetChild(i)->gameObject();
        if (!row.activeSelf()) continue;
        const float d = std::abs(row.transform().TransformPoint({0, 0, 0}).y - mid);
        if (!best || d < gap) {
            best = &row;
            gap = d;
        }
    }
    const auto at = best ? widgets::UIDriver::ScreenPointOf(best) : std::nullopt;
    if (at) ui.Drag(*at, *at + engine::Vector2{0, by}, 6);
}
inline void DragUp(engine::GameObject* list, widgets::UIDriver& ui) { DragRows(list, ui, 300); }
inline void DragDown(engine::GameObject* list, widgets::UIDriver& ui) { DragRows(list, ui, -300); }
