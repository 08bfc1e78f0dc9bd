#pragma once
// Sprite atlases: named rectangles of one texture, found by name, with the
// material their sprites draw with.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace widgets {

struct SpriteData {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, from the texture's top-left
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
};

class Atlas {
public:
    std::string name;
    int textureWidth = 0, textureHeight = 0;
    std::vector<SpriteData> sprites;
    std::shared_ptr<Atlas> replacement;   // drawn in its place when set
    std::shared_ptr<engine::Material> material;
    bool premultipliedAlpha = false;

    const SpriteData* GetSprite(const std::string& sprite) const;
    // The last atlas of the replacement chain.
    const Atlas& resolved() const;
    Atlas& resolved();
    // Its own material (of the resolved atlas).
    std::shared_ptr<engine::Material> mMaterial() const { return resolved().material; }
    // What its sprites draw with: the material source when one is installed,
    // else the own material.
    std::shared_ptr<engine::Material> spriteMaterial() const;
    void SetSpriteMaterial(std::shared_ptr<engine::Material> m);
    int changeCount = 0;  // bumped on every material change

    // The game may supply the material an atlas draws with (a cache that
    // loads big textures on demand) and hear of material changes.
    static inline std::function<std::shared_ptr<engine::Material>(const Atlas&)> materialSource;
    static inline std::function<void(Atlas&)> materialChanged;

    // Atlases by name: registered in code, or read from content "Atlas/<name>"
    // (JSON: textureWidth, textureHeight, sprites [{name, x, y, width, height}]).
    static std::shared_ptr<Atlas> Find(const std::string& name);
    static void Register(std::shared_ptr<Atlas> atlas);
    static void ClearAll();
};

}  // namespace widgets
