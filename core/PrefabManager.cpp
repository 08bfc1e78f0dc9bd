/*
 * Hands out and takes back pooled view objects through the scene's SpawnPool. Start finds the
 * pool, publishes the manager as the shared instance and sets the culling limits; until a pool is
 * known, Create returns null.
 */
#include "core/PrefabManager.h"

#include "core/Outlog.h"
#include "engine/Template.h"

void PrefabManager::Deserialize(const engine::Fields& f) { f.Read(*this); }

void PrefabManager::Start() {
    // A pool already read from the template fields wins over one found on this object.
    if (!sp) sp = GetComponent<engine::SpawnPool>();
    instance = this;
    if (!sp) {
        Outlog::Error("PrefabManager: no object pool in the scene");
        return;
    }
    for (engine::PrefabPool* p : sp->prefabPools()) {
        // Pools without a preload keep their own culling settings. The others may shrink back to
        // their preload amount.
        if (p->preloadAmount <= 0) continue;
        p->cullDespawned = true;
        p->cullAbove = p->preloadAmount;
        p->cullDelay = CULL_DELAY;
        p->cullMaxPerPass = CULL_MAX_PER_PASS;
    }
}

// A manager that goes with its scene must not stay reachable.
void PrefabManager::OnDestroy() {
    // Clears the pointer just when it still names this manager, so a successor's registration
    // survives.
    if (instance == this) instance = nullptr;
}

engine::GameObject* PrefabManager::Create(const std::string& templateName, engine::Transform* parent) {
    if (!sp) return nullptr;
    return sp->Spawn(templateName, parent);
}

engine::GameObject* PrefabManager::Create(const std::string& templateName, engine::Vector3 pos,
                                          engine::Quaternion rot, engine::Transform* parent) {
    if (!sp) return nullptr;
    return sp->Spawn(templateName, pos, rot, parent);
}

void PrefabManager::Destory(engine::GameObject* obj) {
    if (!engine::IsAlive(obj)) return;
    // Moves the object under the manager first, so it no longer hangs on its former parent.
    obj->transform().SetParent(&transform(), false);
    if (!sp || !sp->Despawn(obj)) {
        // Not one of ours: keep it out of sight rather than leave it running.
        obj->SetActive(false);
    }
}

void PrefabManager::Dis() {
    if (sp) sp->Clear();
    tempDis.clear();
    if (instance == this) instance = nullptr;
}
