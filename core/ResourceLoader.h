#pragma once
// Front for content found by path: built-in templates, texts and textures,
// screen objects created under a parent with the client's placement, and
// configuration and language text read first from downloaded bundles.
#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Template.h"

class ResourceLoader {
public:
    ResourceLoader() = delete;

    static inline const std::string SHIP_PATH = "Prefab/Ships/uShip_";
    static inline const std::string FIGHTER_PATH = "Prefab/Ships/fighter_";
    static inline const std::string SHIP_LODPATH = "Prefab/Ships/uShiplod_";
    static inline const std::string PARTICLE_PATH = "ParticlesPrefab/";
    static inline const std::string UI_PATH = "Prefab/";
    static inline const std::string FLAGTEX_PATH = "FlagTex/";
    static inline const std::string SHIPTEX_PATH = "ShipTex/";
    static inline const std::string PARTSTEX_PATH = "PartsTex/";
    static inline const std::string MINIMAP_PATH = "mapTex/";
    static inline const std::string MINIMAPST_PATH = "mapTexST/";

    // Bundles holding configuration texts, in <data>/data/.
    static inline const std::string CONFIG_BUNDLE = "configs";

    static std::shared_ptr<const engine::Template> loadGameObject(const std::string& path);
    // Placement 1: local (40, 0, 0) under the parent; else the origin. Local scale 1.
    static engine::GameObject* InitGameObject(const std::shared_ptr<const engine::Template>& tmpl,
                                              engine::Transform* parent, int placement);
    static engine::GameObject* CreateAndInitObject(const std::string& path, engine::Transform* parent);
    static engine::GameObject* CopyGameObject(engine::GameObject* obj);

    // Built-in text; nothing when missing.
    static std::optional<std::string> loadText(const std::string& path);
    static std::shared_ptr<engine::Texture> loadTexture(const std::string& path);
    static std::shared_ptr<engine::Material> loadMaterial(const std::string& path);
    static std::shared_ptr<engine::Texture> loadMiniMapTexture(const std::string& name);
    static std::shared_ptr<engine::Texture> loadFlagTexture(const std::string& region);
    static std::shared_ptr<engine::Texture> loadShipTexture(const std::string& name);
    static std::shared_ptr<engine::Texture> loadPartsTexture(const std::string& name);

    // Downloaded bundle "configs" first, else built-in "shipConfig/" + name.
    static std::optional<std::string> LoadConfig(const std::string& name);
    // Downloaded bundle named like the code first, else built-in "Language/" + code.
    static std::optional<std::string> LoadLanguage(const std::string& languageCode);

    // The text of the template `asset` in the downloaded bundle file `bundle`
    // (through the settings store), from its ConfigData component; nothing on any failure.
    static std::optional<std::string> TextFromBundle(const std::string& asset, const std::string& bundle);

    // Built-in path of a resource path: configuration tables live in
    // content/tables/, map outlines in content/maps/.
    static std::string BuiltInPath(const std::string& path);
};
