/*
 * Turns resource paths into content: game objects built from templates, textures, materials and
 * text. Object creation has two stages, fetching the template and then instantiating and placing
 * it, and CreateAndInitObject chains them. Configuration and language lookups go through
 * TextFromBundle first and fall back to loadText, which rewrites the path before asking the
 * engine. Nothing is remembered between calls, and a failed lookup comes back as a null pointer or
 * an empty optional.
 */
#include "core/ResourceLoader.h"

#include "core/ConfigData.h"
#include "core/KeelhornFileMgr.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "engine/Engine.h"

namespace {

std::string Describe(const engine::Transform* t) { return t ? t->path() : std::string("null"); }

// Both kinds of slash are refused on every platform, as are the two dot names and an embedded NUL:
// "en" passes, "a/en" does not.
bool PlainName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\\') == std::string::npos && s.find('\0') == std::string::npos;
}

}  // namespace

std::string ResourceLoader::BuiltInPath(const std::string& path) {
    static const std::pair<std::string, std::string> kMap[] = {{"shipConfig/", "tables/"}, {"mapSVG/", "maps/"}};
    // Only a prefix at position 0 is replaced, and the first match returns: "shipConfig/a" becomes
    // "tables/a", while "x/shipConfig/a" stays as it is.
    for (const auto& [from, to] : kMap)
        if (path.rfind(from, 0) == 0) return to + path.substr(from.size());
    return path;
}

std::shared_ptr<const engine::Template> ResourceLoader::loadGameObject(const std::string& path) {
    auto t = engine::Resources::LoadTemplate(path);
    if (!t) Outlog::Error("load gameObject = null by " + path);
    return t;
}

engine::GameObject* ResourceLoader::InitGameObject(const std::shared_ptr<const engine::Template>& tmpl,
                                                   engine::Transform* parent, int placement) {
    if (!tmpl) return nullptr;
    engine::GameObject* g = tmpl->Instantiate(nullptr);
    // With no parent the instance is returned here, so placement is ignored and scale and position
    // are not touched.
    if (!g || !parent) return g;
    g->transform().SetParent(parent, false);
    g->transform().SetLocalScale(engine::Vector3::one());
    g->transform().SetLocalPosition(placement == 1 ? engine::Vector3{40, 0, 0} : engine::Vector3{0, 0, 0});
    return g;
}

engine::GameObject* ResourceLoader::CreateAndInitObject(const std::string& path, engine::Transform* parent) {
    auto t = loadGameObject(path);
    if (!t) {
        // The leading 1 or 2 in the log tells the stages apart: no template, or no instance from
        // it. A missing template is logged twice, first by loadGameObject.
        Outlog::Error("1.CreateAndInitObject = nul by " + path + " and tf : " + Describe(parent));
        return nullptr;
    }
    engine::GameObject* g = InitGameObject(t, parent, 0);
    if (!g) {
        Outlog::Error("2.CreateAndInitObject = nul by " + path + " and tf : " + Describe(parent));
        return nullptr;
    }
    return g;
}

engine::GameObject* ResourceLoader::CopyGameObject(engine::GameObject* obj) {
    if (!engine::IsAlive(obj)) return nullptr;
    engine::Transform* parent = obj->transform().parent();
    engine::GameObject* copy = engine::Instantiate(obj, nullptr, false);
    if (copy && parent) {
        // Only a copy that gets a parent is adjusted. It takes the source's local position, but
        // its local scale becomes one whatever the source has.
        copy->transform().SetParent(parent, false);
        copy->transform().SetLocalPosition(obj->transform().localPosition());
        copy->transform().SetLocalScale(engine::Vector3::one());
    }
    return copy;
}

std::optional<std::string> ResourceLoader::loadText(const std::string& path) {
    auto t = engine::Resources::LoadTextAsset(BuiltInPath(path));
    if (!t) return std::nullopt;
    return t->text;
}

std::shared_ptr<engine::Texture> ResourceLoader::loadTexture(const std::string& path) {
    return engine::Resources::LoadTexture(path);
}
std::shared_ptr<engine::Material> ResourceLoader::loadMaterial(const std::string& path) {
    return engine::Resources::LoadMaterial(path);
}
std::shared_ptr<engine::Texture> ResourceLoader::loadMiniMapTexture(const std::string& name) {
    return loadTexture(MINIMAP_PATH + name);
}
std::shared_ptr<engine::Texture> ResourceLoader::loadFlagTexture(const std::string& region) {
    return loadTexture(FLAGTEX_PATH + GameConfig::FlagUIFilter("Flag", region));
}
std::shared_ptr<engine::Texture> ResourceLoader::loadShipTexture(const std::string& name) {
    return loadTexture(SHIPTEX_PATH + name);
}
std::shared_ptr<engine::Texture> ResourceLoader::loadPartsTexture(const std::string& name) {
    return loadTexture(PARTSTEX_PATH + name);
}

std::optional<std::string> ResourceLoader::TextFromBundle(const std::string& asset, const std::string& bundle) {
    // Names may come from outside (a language code): one plain file name only.
    if (!PlainName(bundle) || asset.empty()) return std::nullopt;
    engine::GameObject* inst = KeelhornFileMgr::Instance().LoadFromAsset(asset, bundle);
    if (!inst) return std::nullopt;
    std::optional<std::string> text;
    // The text must be taken before the instance is destroyed, since the component belongs to it.
    if (ConfigData* cd = inst->GetComponentInChildren<ConfigData>(true)) text = cd->GetText(asset);
    engine::DestroyImmediate(inst);
    return text;
}

std::optional<std::string> ResourceLoader::LoadConfig(const std::string& name) {
    // This tests presence, not length: an empty text found in the bundle still counts and stops
    // the fallback.
    if (auto t = TextFromBundle(name, CONFIG_BUNDLE)) return t;
    return loadText("shipConfig/" + name);
}

std::optional<std::string> ResourceLoader::LoadLanguage(const std::string& languageCode) {
    // The code is both asset and bundle name. The fallback path matches no prefix in BuiltInPath,
    // so it is used unchanged.
    if (auto t = TextFromBundle(languageCode, languageCode)) return t;
    return loadText("Language/" + languageCode);
}
