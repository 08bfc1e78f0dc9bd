/*
 * Keeps one shared table of atlases by name and answers for their sprites and materials. Find
 * fills the table from content on first use, while Register puts in atlases built by code. Sprite
 * lookups and material changes go through resolved, so an atlas with a replacement acts as the one
 * at the end of its chain.
 */
#include "widgets/Atlas.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace widgets {

// --- Atlas -------------------------------------------------------------------

static std::map<std::string, std::shared_ptr<Atlas>>& Atlases() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& m = *new std::map<std::string, std::shared_ptr<Atlas>>();
    return m;
}

// The pointer aims into the resolved atlas's vector and holds only until that vector changes. Of
// sprites with the same name the first wins.
const SpriteData* Atlas::GetSprite(const std::string& sprite) const {
    const Atlas& a = resolved();
    for (const auto& s : a.sprites)
        if (s.name == sprite) return &s;
    return nullptr;
}

const Atlas& Atlas::resolved() const {
    const Atlas* a = this;
    // Sixteen steps at most, so a chain that loops back on itself still ends.
    for (int guard = 0; a->replacement && guard < 16; ++guard) a = a->replacement.get();
    return *a;
}
Atlas& Atlas::resolved() { return const_cast<Atlas&>(static_cast<const Atlas*>(this)->resolved()); }

std::shared_ptr<engine::Material> Atlas::spriteMaterial() const {
    // The source is given this atlas itself, not the resolved one.
    if (materialSource) return materialSource(*this);
    return mMaterial();
}

void Atlas::SetSpriteMaterial(std::shared_ptr<engine::Material> m) {
    // With A replaced by B, setting A's material changes B and raises B's count, before the
    // listener hears of it.
    Atlas& last = resolved();
    last.material = std::move(m);
    ++last.changeCount;
    if (materialChanged) materialChanged(last);
}

std::shared_ptr<Atlas> Atlas::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& m = Atlases();
    if (auto it = m.find(name); it != m.end()) return it->second;
    const std::string path = "Atlas/" + name;
    if (!engine::Resources::IsSafePath(path) || !engine::Resources::Exists(path)) return nullptr;
    // Parsing without exceptions gives a discarded value for bad text, which the object test below
    // turns away.
    auto doc = nlohmann::json::parse(engine::Resources::LoadText(path), nullptr, false);
    if (!doc.is_object()) {
        engine::LogWarning("atlas " + name + ": not a JSON object");
        return nullptr;
    }
    auto a = std::make_shared<Atlas>();
    a->name = name;
    a->textureWidth = doc.value("textureWidth", 0);
    a->textureHeight = doc.value("textureHeight", 0);
    if (auto it = doc.find("sprites"); it != doc.end() && it->is_array())
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            SpriteData d;
            d.name = s.value("name", std::string());
            d.x = s.value("x", 0);
            d.y = s.value("y", 0);
            d.width = s.value("width", 0);
            d.height = s.value("height", 0);
            a->sprites.push_back(d);
        }
    // Only a finished atlas is stored; a failed name is looked up afresh on the next call.
    m[name] = a;
    return a;
}

void Atlas::Register(std::shared_ptr<Atlas> atlas) {
    // An atlas already under this name is replaced in the table, while holders of the old one keep
    // it.
    if (atlas) Atlases()[atlas->name] = std::move(atlas);
}
void Atlas::ClearAll() { Atlases().clear(); }

}  // namespace widgets
