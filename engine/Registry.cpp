#include "engine/Registry.h"

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Effects.h"
#include "engine/EngineState.h"
#include "engine/Pool.h"
#include "engine/Render.h"

namespace engine {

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
    c->typeName_ = it->first;
    return c;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : entries_) out.push_back(k);
    return out;
}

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

}  // namespace engine
