/*
 * Sends reads and changes of an atlas's material through AtlasResource, for one wrapped atlas or,
 * once Install has run, through static hooks shared by the toolkit's atlases.
 */
#include "ui/AtlasMaterialLoader.h"

#include "core/AtlasResource.h"

std::shared_ptr<engine::Material> AtlasMaterialLoader::spriteMaterial() const {
    return AtlasResource::GetAtlasMaterial(&atlas_);
}

void AtlasMaterialLoader::SetSpriteMaterial(std::shared_ptr<engine::Material> m) {
    atlas_.SetSpriteMaterial(std::move(m));
    // Without the installed hook the toolkit does not report the change.
    if (!widgets::Atlas::materialChanged) AtlasResource::UpdateAtlasMaterial(&atlas_.resolved());
}

void AtlasMaterialLoader::Install() {
    // Neither hook captures anything, so no loader object has to stay alive for them.
    widgets::Atlas::materialSource = [](const widgets::Atlas& a) { return AtlasResource::GetAtlasMaterial(&a); };
    widgets::Atlas::materialChanged = [](widgets::Atlas& a) { AtlasResource::UpdateAtlasMaterial(&a); };
}
