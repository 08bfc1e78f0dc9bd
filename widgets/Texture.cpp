/*
 * Sizes a texture widget to the part of the texture it shows, and describes it by name.
 */
#include "widgets/Texture.h"

#include "engine/Registry.h"

namespace widgets {

// --- Texture -----------------------------------------------------------------

void Texture::MakePixelPerfect() {
    if (mainTexture && mainTexture->width > 0 && mainTexture->height > 0) {
        // The cast drops fractions: 101 pixels at a uvRect width of 0.5 give 50.
        width = static_cast<int>(static_cast<float>(mainTexture->width) * uvRect.width);
        height = static_cast<int>(static_cast<float>(mainTexture->height) * uvRect.height);
    }
}

std::string Texture::Describe() const {
    return "texture=" + (mainTexture ? mainTexture->name : textureName);
}

void Texture::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
