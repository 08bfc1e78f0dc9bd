#pragma once
// Big interface atlas textures are not bound to their atlases in the content:
// an atlas listed in "TextureBg/AtlasConfig" ({"textureList": {atlas name:
// texture file}}) gets, on first use, a copy of its material whose texture is
// loaded from "TextureBg/", and the copies are dropped again when screens
// change. AtlasMaterialLoader (ui) makes the widget layer's atlases ask this cache.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Resources.h"
#include "widgets/Atlas.h"

class AtlasResource {
public:
    AtlasResource() = delete;
    static constexpr const char* CONFIG = "TextureBg/AtlasConfig";
    static constexpr const char* TEXTURE_PATH = "TextureBg/";

    // The engine's play state seen at the last call.
    static inline bool isPlaying = false;

    // Atlas name to texture file name; read on first use.
    static std::map<std::string, std::string>& textureList();
    // Atlas name to its material copy with the loaded texture.
    static std::map<std::string, std::shared_ptr<engine::Material>>& materialList();

    static std::shared_ptr<engine::Material> GetAtlasMaterial(const widgets::Atlas* atlas);
    static void UpdateAtlasMaterial(const widgets::Atlas* atlas);
    static void UpdateTextureList();
    static void ClearResource(const std::vector<std::string>* keep);
    // Keeps what a sprite of a live interface panel uses, and the keep list.
    static void UnloadUnusedResource(const std::vector<std::string>* keep = nullptr);
    static void ClearSelectResource(const std::string& atlasName);

    // Back to a first run: no list, no cache (tests).
    static void Reset();

private:
    static void CheckPlayState();
    static void Unload(const std::string& name, const std::shared_ptr<engine::Material>& m);
};

class AtlasManager : public Singleton<AtlasManager> {
public:
    void Init(const std::function<void()>& action) {
        if (action) action();
    }
    // The loading screen drops every cached atlas texture.
    void ClearAtlas() { AtlasResource::ClearResource(nullptr); }
    void ResetAtlas(const std::string&) {}
    void ResetBatAtlas() {}
    void ResetOutSideAtlas() {}
    void ClearOutSide() {}
    void ClearBat() {}
};
