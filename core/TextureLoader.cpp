/*
 * Registers texture records under their material's name, then reads a record's raw file in a
 * coroutine and binds the result to that material. TextureManager creates the loader object and
 * keeps a reference to it for bulk loading. A record must pass through Init before a load can find
 * it.
 */
#include "core/TextureLoader.h"

#include <cmath>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Scene.h"

void TextureLoader::Deserialize(const engine::Fields& f) {
    f.Read(*this);
    std::erase(textures, nullptr);  // entries that were no objects
}

void TextureLoader::Awake() {
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    Init();
}

void TextureLoader::Init() {
    // When two records share a material name, the later one wins. A second Init on the same loader
    // finds the list already emptied and keeps the dictionary as it is.
    for (const auto& r : textures)
        if (r && r->baseMat) _texDic[r->baseMat->name] = r;
    textures.clear();
}

void TextureLoader::LoadTexture(const std::string& materialName) {
    auto it = _texDic.find(materialName);
    if (it != _texDic.end()) StartCoroutine(Load(it->second));
}

void TextureLoader::LoadAllTexture() {
    for (const auto& [name, r] : _texDic) StartCoroutine(Load(r));
}

engine::Routine TextureLoader::Load(std::shared_ptr<TexturePreLoad> r) {
    if (r->isLoaded) co_return;
    // Set before the wait, so a second request made meanwhile returns at once. Both failure exits
    // below clear it again, which lets a later call retry.
    r->isLoaded = true;
    co_await engine::NextFrame{};  // the package read completes on a later frame
    const std::string path = std::string(loadPath) + r->texName;
    std::vector<std::uint8_t> bytes;
    if (engine::Resources::IsSafePath(path)) bytes = engine::Resources::LoadBytes(path);
    if (bytes.empty()) {
        r->isLoaded = false;
        co_return;
    }
    if (r->width <= 0 || r->height <= 0) {
        Outlog::Warn("texture " + r->texName + " has no size; not loaded");
        r->isLoaded = false;
        co_return;
    }
    auto tex = std::make_shared<engine::Texture>();
    tex->name = r->texName;
    tex->width = r->width;
    tex->height = r->height;
    tex->data = std::move(bytes);
    r->format = "ETC2_RGBA8";
    // Full chain down to one pixel: 1024 by 512 gives 1 + log2(1024) = 11 levels.
    r->mipmapCount = r->isMipMaps ? 1 + static_cast<int>(std::floor(std::log2(std::max(r->width, r->height)))) : 1;
    if (r->baseMat) {
        r->baseMat->mainTexture = tex;
        r->baseMat->textures["_MainTex"] = tex;
    }
}

void TextureManager::Init() {
    tl = nullptr;
    if (engine::GameObject* g = ResourceLoader::CreateAndInitObject(TextureLoader::PREFAB, nullptr))
        if (auto* l = g->GetComponent<TextureLoader>()) {
            tl = l;
            l->Init();
        }
}

void TextureManager::LoadAllTexture() {
    if (TextureLoader* l = tl.get(); engine::IsAlive(l)) l->LoadAllTexture();
}
