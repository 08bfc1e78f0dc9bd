/*
 * Works out how full a sprite's cells are, its natural size and its line of description. The fill
 * amount is kept within 0..1 by SetFillAmount, and CellFill and Describe rely on that.
 */
#include "widgets/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"

namespace widgets {

// --- Sprite ------------------------------------------------------------------

void Sprite::SetFillAmount(float f) { fillAmount_ = engine::Mathf::Clamp01(f); }

float Sprite::CellFill(int i) const {
    if (cellCount <= 0) return i == 0 ? fillAmount_ : 0.0f;
    if (i < 0 || i >= cellCount) return 0.0f;
    // With 5 cells at 0.5 the product is 2.5: cells 0 and 1 are full, cell 2 is half full, and the
    // rest clamp to 0.
    return engine::Mathf::Clamp01(fillAmount_ * static_cast<float>(cellCount) - static_cast<float>(i));
}

const SpriteData* Sprite::spriteData() const {
    auto a = atlas();
    return a ? a->GetSprite(spriteName) : nullptr;
}

void Sprite::MakePixelPerfect() {
    // Sliced and tiled sprites keep their size, as they are made to cover any area; an unknown
    // sprite changes nothing.
    if (const SpriteData* d = spriteData(); d && type != SpriteType::Sliced && type != SpriteType::Tiled) {
        width = d->width;
        height = d->height;
    }
}

std::string Sprite::Describe() const {
    std::string s = "sprite=" + (atlasName.empty() ? std::string() : atlasName + "/") + spriteName;
    // A segmented bar (a ship's life) draws its fill whatever its type.
    if (type == SpriteType::Filled || cellCount > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " fill=%.2f", fillAmount_);
        s += buf;
        if (cellCount > 0) {
            int full = 0;
            // Only completely full cells count, so 5 cells at 0.5 read "cells=2/5".
            for (int i = 0; i < cellCount; ++i) full += CellFill(i) >= 1.0f ? 1 : 0;
            s += " cells=" + std::to_string(full) + "/" + std::to_string(cellCount);
        }
    }
    if (isGrey) s += " grey";
    return s;
}

void Sprite::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
