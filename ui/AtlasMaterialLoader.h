#pragma once
// The toolkit atlas as this program draws it: its sprites use not the atlas's
// own material but the application's cached copy whose big texture is loaded
// by name on first use (AtlasResource), so atlas assets carry no textures.
#include <memory>

#include "engine/Resources.h"
#include "widgets/Atlas.h"

class AtlasMaterialLoader {
public:
    explicit AtlasMaterialLoader(widgets::Atlas& atlas) : atlas_(atlas) {}

    // The own material of the last atlas of the replacement chain.
    std::shared_ptr<engine::Material> mMaterial() const { return atlas_.mMaterial(); }
    // What the sprites draw with: the cached copy for a listed atlas, else the own material.
    std::shared_ptr<engine::Material> spriteMaterial() const;
    // Stores the own material as the toolkit does; the cached copy is rebuilt
    // from it, keeping the texture it had already loaded.
    void SetSpriteMaterial(std::shared_ptr<engine::Material> m);

    // Every toolkit atlas of the program behaves as above from here on.
    static void Install();

private:
    widgets::Atlas& atlas_;
};
