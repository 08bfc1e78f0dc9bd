/*
 * Hands out, per atlas name, a copy of the atlas's material that carries a texture loaded on
 * demand. Both the name-to-file list and the cache of copies are made on first use and shared by
 * all the static methods. A request first checks whether the play state changed, then tries the
 * cache, then the list, and only then copies and loads. Dropping a copy blanks its texture first,
 * removes it from the cache and then lets the engine unload unused assets.
 */
#include "core/AtlasResource.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Engine.h"
#include "widgets/Atlas.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"

namespace {
// A null slot means "not read yet", which an empty map could not express; Reset relies on it to
// force a new read.
std::unique_ptr<std::map<std::string, std::string>>& TextureListSlot() {
    static std::unique_ptr<std::map<std::string, std::string>> slot;
    return slot;
}
std::unique_ptr<std::map<std::string, std::shared_ptr<engine::Material>>>& MaterialListSlot() {
    static std::unique_ptr<std::map<std::string, std::shared_ptr<engine::Material>>> slot;
    return slot;
}

std::map<std::string, std::string> ReadConfig() {
    std::map<std::string, std::string> out;
    auto text = ResourceLoader::loadText(AtlasResource::CONFIG);
    if (!text) return out;
    // With exceptions turned off, malformed text gives a discarded value that fails is_object, so
    // it ends in the warning below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("textureList") || !j["textureList"].is_object()) {
        Outlog::Warn(std::string(AtlasResource::CONFIG) + " has no textureList object; no atlas texture is loaded");
        return out;
    }
    // Entries whose value is not a string are skipped without a message.
    for (auto it = j["textureList"].begin(); it != j["textureList"].end(); ++it)
        if (it->is_string()) out[it.key()] = it->get<std::string>();
    return out;
}

std::shared_ptr<engine::Texture> LoadListed(const std::string& file) {
    // File names come from a built-in text; the resource layer refuses paths leaving the content.
    return ResourceLoader::loadTexture(AtlasResource::TEXTURE_PATH + file);
}
}  // namespace

std::map<std::string, std::string>& AtlasResource::textureList() {
    auto& slot = TextureListSlot();
    if (!slot) slot = std::make_unique<std::map<std::string, std::string>>(ReadConfig());
    return *slot;
}

std::map<std::string, std::shared_ptr<engine::Material>>& AtlasResource::materialList() {
    auto& slot = MaterialListSlot();
    if (!slot) slot = std::make_unique<std::map<std::string, std::shared_ptr<engine::Material>>>();
    return *slot;
}

// The map is refilled in place: references to it stay good, but iterators into it do not.
void AtlasResource::UpdateTextureList() { textureList() = ReadConfig(); }

// Runs before the callers look anything up, because a change of state replaces the contents of
// both maps and would leave earlier iterators dangling.
void AtlasResource::CheckPlayState() {
    const bool now = engine::Application::isPlaying();
    if (now == isPlaying) return;
    isPlaying = now;
    UpdateTextureList();
    ClearResource(nullptr);
}

// An unlisted atlas gets its own material back, uncached. A listed one gets the same copy on each
// call until the cache drops it.
std::shared_ptr<engine::Material> AtlasResource::GetAtlasMaterial(const widgets::Atlas* atlas) {
    CheckPlayState();
    if (!atlas) return nullptr;
    auto& cache = materialList();
    if (auto it = cache.find(atlas->name); it != cache.end() && it->second) return it->second;
    auto listed = textureList().find(atlas->name);
    if (listed == textureList().end()) return atlas->mMaterial();
    std::shared_ptr<engine::Material> own = atlas->mMaterial();
    if (!own) {
        Outlog::Error("atlas Material is Empty, can't copy temp material");
        return nullptr;
    }
    // Copying keeps the loaded texture off the atlas's own material, so blanking it later leaves
    // that material as it was.
    auto copy = std::make_shared<engine::Material>(*own);
    copy->mainTexture = LoadListed(listed->second);
    Outlog::Debug("LoadTexture...... " + atlas->name);
    cache[atlas->name] = copy;
    return copy;
}

// Makes the copy again from the atlas's current material but carries over the texture already
// loaded, so the file is read only when the cache has none.
void AtlasResource::UpdateAtlasMaterial(const widgets::Atlas* atlas) {
    CheckPlayState();
    if (!atlas) return;
    std::shared_ptr<engine::Material> own = atlas->mMaterial();
    if (!own) {
        Outlog::Error("atlas Material is Empty, can't copy temp material");
        return;
    }
    auto& cache = materialList();
    std::shared_ptr<engine::Texture> tex;
    if (auto it = cache.find(atlas->name); it != cache.end()) {
        if (it->second) tex = it->second->mainTexture;
        cache.erase(it);
    }
    if (!tex) {
        auto listed = textureList().find(atlas->name);
        if (listed == textureList().end()) return;
        tex = LoadListed(listed->second);
    }
    auto copy = std::make_shared<engine::Material>(*own);
    copy->mainTexture = tex;
    cache[atlas->name] = copy;
}

// The material is dereferenced unchecked, so callers pass only non-null entries.
void AtlasResource::Unload(const std::string& name, const std::shared_ptr<engine::Material>& m) {
    // Whoever still holds the copy sees it without a texture.
    m->mainTexture = nullptr;
    Outlog::Debug("UnloadTexture...... " + name);
}

// A null list keeps nothing. With A and B cached and a list of A, A stays as the same copy while B
// loses its texture and its entry.
void AtlasResource::ClearResource(const std::vector<std::string>* keep) {
    std::map<std::string, std::shared_ptr<engine::Material>> kept;
    for (auto& [name, m] : materialList()) {
        const bool listed = keep && std::find(keep->begin(), keep->end(), name) != keep->end();
        if (listed && m) kept[name] = m;
        else if (m) Unload(name, m);
    }
    // The cache must let go of the dropped copies before the unload below, or it would still be
    // holding them.
    materialList() = std::move(kept);
    engine::Resources::UnloadUnusedAssets();
}

void AtlasResource::UnloadUnusedResource(const std::vector<std::string>* keep) {
    std::vector<std::string> names = keep ? *keep : std::vector<std::string>{};
    for (widgets::Root* root : widgets::Root::list()) {
        if (!engine::IsAlive(root) || !root->gameObject().activeInHierarchy()) continue;
        for (widgets::Sprite* s : root->gameObject().GetComponentsInChildren<widgets::Sprite>(false)) {
            widgets::Panel* p = s->panel();
            // A disabled sprite, or one without a live panel, does not hold its atlas.
            if (!engine::IsAlive(p) || !s->enabled()) continue;
            auto atlas = s->atlas();
            if (atlas && std::find(names.begin(), names.end(), atlas->name) == names.end()) names.push_back(atlas->name);
        }
    }
    ClearResource(&names);
}

// An unknown name returns early, without the engine's unload pass.
void AtlasResource::ClearSelectResource(const std::string& atlasName) {
    auto& cache = materialList();
    auto it = cache.find(atlasName);
    if (it == cache.end()) return;
    if (it->second) Unload(atlasName, it->second);
    cache.erase(it);
    engine::Resources::UnloadUnusedAssets();
}

// Unlike ClearResource this blanks nothing: whoever holds a copy keeps its texture.
void AtlasResource::Reset() {
    TextureListSlot().reset();
    MaterialListSlot().reset();
    isPlaying = false;
}
