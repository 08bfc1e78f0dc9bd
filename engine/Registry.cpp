/*
 * Creates components from type names and reads their authored JSON fields. Create looks up the
 * entry that Add stored, builds the component and stamps it with the entry's call mask, cloner and
 * name. Fields then resolves object paths against the tree's root, loads assets and checks number
 * lists, logging a value of the wrong kind and leaving the target as it was.
 */
#include "engine/Registry.h"

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Effects.h"
#include "engine/EngineState.h"
#include "engine/Pool.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace engine {

// Built on first use and never deleted, so it stays usable while other statics are being
// destroyed.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry* r = [] {
        auto* reg = new ComponentRegistry();
        reg->Add<Camera>("Camera");
        reg->Add<AudioSource>("AudioSource");
        reg->Add<AudioListener>("AudioListener");
        reg->Add<SpawnPool>("SpawnPool");
        reg->Add<Renderer>("Renderer");
        reg->Add<ParticleSystem>("ParticleSystem");
        reg->Add<Animator>("Animator");
        RegisterRenderComponents(*reg);
        return reg;
    }();
    return *r;
}

void ComponentRegistry::AddEntry(const std::string& typeName, Entry e) {
    if (typeName.empty()) {
        LogError("ComponentRegistry: a type needs a name");
        return;
    }
    // Registering a name again replaces its entry; components already created keep the mask and
    // cloner they were given.
    entries_[typeName] = std::move(e);
}

bool ComponentRegistry::Has(std::string_view typeName) const { return entries_.find(typeName) != entries_.end(); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = entries_.find(typeName);
    if (it == entries_.end()) return nullptr;
    auto c = it->second.make();
    if (!c) return nullptr;
    c->callMask_ = it->second.callMask;
    c->cloner_ = it->second.cloner;
    // Points at the map's own key, which stays put when other types are added or this entry is
    // reassigned. Erasing an entry would leave its components with a dangling name.
    c->typeName_ = &it->first;
    return c;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : entries_) out.push_back(k);
    return out;
}

// The JSON is held by reference, so the caller's document must outlive this object.
Fields::Fields(const nlohmann::json& fields, Transform* root, std::string source)
    : json_(fields), root_(root), source_(std::move(source)) {}

bool Fields::Has(std::string_view key) const { return json_.is_object() && json_.find(key) != json_.end(); }

Transform* Fields::GetTransform(std::string_view key) const {
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(key);
    if (it == json_.end()) return nullptr;
    if (!it->is_string()) {
        LogWarning(source_ + ": field '" + std::string(key) + "' should be an object path (text)");
        return nullptr;
    }
    const std::string p = it->get<std::string>();
    // Without a tree no path can be resolved, and the result is null with no log line.
    if (!root_) return nullptr;
    if (p.empty() || p == ".") return root_;
    Transform* t = root_->Find(p);
    if (!t) LogWarning(source_ + ": field '" + std::string(key) + "' names a missing child '" + p + "'");
    return t;
}

GameObject* Fields::GetObject(std::string_view key) const {
    Transform* t = GetTransform(key);
    return t ? &t->gameObject() : nullptr;
}

// The count goes on past four while only four are stored: a list of 5 returns 5, so callers
// wanting 4 reject it. On -1, n may already be partly overwritten, as with [1, 2, "x"].
int Fields::Numbers(const nlohmann::json& v, float n[4]) {
    if (!v.is_array()) return -1;
    int count = 0;
    for (const auto& x : v) {
        if (!x.is_number()) return -1;
        if (count < 4) n[count] = x.get<float>();
        ++count;
    }
    return count;
}

// Returns false in every case, so a reader can log and fail in one return statement.
bool Fields::Wrong(std::string_view key, const char* want) const {
    LogWarning(source_ + ": field '" + std::string(key) + "' should be " + want + "; kept as it was");
    return false;
}

// The unnamed pointer only selects the overload by asset type; Convert passes null for it.
std::shared_ptr<Material> Fields::Load(const std::string& path, std::shared_ptr<Material>*) {
    return Resources::LoadMaterial(path);
}
std::shared_ptr<Texture> Fields::Load(const std::string& path, std::shared_ptr<Texture>*) {
    return Resources::LoadTexture(path);
}
std::shared_ptr<AudioClip> Fields::Load(const std::string& path, std::shared_ptr<AudioClip>*) {
    return AudioClip::Load(path);
}

bool Fields::NamedClip(const nlohmann::json& v, std::shared_ptr<AudioClip>& out, std::string_view key) const {
    auto name = v.find("name");
    if (name == v.end() || !name->is_string()) return Wrong(key, "a clip (a path, or {\"name\", \"length\"})");
    auto c = std::make_shared<AudioClip>();
    c->name = name->get<std::string>();
    // A length that is absent or not a number is passed over without a log line, and the clip
    // keeps its default.
    if (auto len = v.find("length"); len != v.end() && len->is_number()) c->length = len->get<float>();
    out = std::move(c);
    return true;
}

// Always divides by 255, unlike the plain Color reading, which guesses the scale: [1, 1, 1] gives
// about 0.004 per channel here but full white there. Without a fourth number alpha stays 255, so
// [255, 0, 0] becomes opaque red. Values are not clamped.
bool Fields::GetBytes(std::string_view key, Color& out) const {
    if (!Has(key)) return false;
    float n[4] = {0, 0, 0, 255};
    const int count = Numbers(*json_.find(key), n);
    if (count != 3 && count != 4) return Wrong(key, "a colour in bytes (3 or 4 numbers)");
    out = {n[0] / 255.0f, n[1] / 255.0f, n[2] / 255.0f, n[3] / 255.0f};
    return true;
}

}  // namespace engine
