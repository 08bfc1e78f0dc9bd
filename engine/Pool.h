#pragma once
// Object pool per template: spawn takes an idle instance (or makes one),
// despawn deactivates it and keeps it for reuse. A template pool can preload
// instances and cull idle ones: every cullDelay seconds, when more than
// cullAbove instances exist, it destroys at most cullMaxPerPass idle ones.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Template;
class Transform;

class PrefabPool {
public:
    std::string name;                          // the template's path
    std::shared_ptr<const Template> prefab;
    int preloadAmount = 0;
    bool cullDespawned = false;
    int cullAbove = 50;
    float cullDelay = 60.0f;                   // seconds between looks
    int cullMaxPerPass = 5;

    // Live instances only (one destroyed elsewhere no longer counts).
    int totalCount() const { return spawnedCount() + despawnedCount(); }
    int spawnedCount() const;
    int despawnedCount() const;

private:
    friend class SpawnPool;
    std::vector<Ref<GameObject>> spawned_;
    std::vector<Ref<GameObject>> despawned_;
    // The handed-out list is cleared of destroyed instances once it reaches this size.
    std::size_t pruneAt_ = 16;
    double nextCull_ = -1;
};

// A component holding the pools of one scene; instances live under its object.
class SpawnPool : public Component {
public:
    // Adds a pool for a template path (loaded from content/prefabs), preloading
    // `preload` idle instances. Null (logged) when the template is missing.
    PrefabPool* CreatePrefabPool(const std::string& path, int preload = 0);
    PrefabPool* GetPrefabPool(const std::string& path);
    std::vector<PrefabPool*> prefabPools();

    // An active instance of the template (its pool is made on first use);
    // null (logged) when the template cannot be had.
    GameObject* Spawn(const std::string& path, Transform* parent = nullptr);
    GameObject* Spawn(const std::string& path, Vector3 pos, Quaternion rot, Transform* parent = nullptr);
    // Back to its pool, deactivated, under the pool's object. False for an
    // object this pool did not hand out.
    bool Despawn(GameObject* obj);
    bool IsSpawned(const GameObject* obj) const;
    // Destroys every instance and forgets every pool.
    void Clear();

    // Authored: "pools": [{"prefab": "<template path>", "preload": n,
    // "cullDespawned": bool, "cullAbove": n, "cullDelay": s, "cullMaxPerPass": n}], made at Awake.
    // "pools": [{"prefab": path, "preload", "cullDespawned", "cullAbove", "cullDelay", "cullMaxPerPass"}].
    template <class V> void Visit(V& v) { v("pools", authored_); }
    void Deserialize(const Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Authored {
        std::string prefab;
        int preload = 0;
        bool cull = false;
        int above = 50;
        float delay = 60;
        int perPass = 5;
        template <class V> void Visit(V& v) {
            v("prefab", prefab); v("preload", preload); v("cullDespawned", cull); v("cullAbove", above);
            v("cullDelay", delay); v("cullMaxPerPass", perPass);
        }
    };
    std::vector<Authored> authored_;
    void Cull(PrefabPool& p);
    GameObject* MakeInstance(PrefabPool& p);
    // `slot` is where obj was last seen in the handed-out list (checked).
    bool TakeBack(PrefabPool& p, GameObject* obj, std::size_t slot = static_cast<std::size_t>(-1));
    void Reindex(PrefabPool& p);
    std::map<std::string, std::unique_ptr<PrefabPool>> pools_;
    // The same pools by name, hashed: a spawn finds its pool without walking
    // the ordered list's string compares (kept beside pools_, which keeps the order).
    std::unordered_map<std::string, PrefabPool*> byName_;
    // The scaled time of the earliest look any pool is due for; negative
    // while some pool is not culling (it is looked at on every frame).
    double nextLook_ = -1;
    // Each handed-out instance carries the pool it came from and its place in
    // that pool's list (GameObject::PoolNote), so a return searches nothing.
    // The number the instances carry: new for every pool and after every
    // Clear, so a note from a pool that has gone (or was cleared) never matches.
    static inline std::uint64_t nextNumber_ = 1;
    std::uint64_t number_ = nextNumber_++;
    void NoteHanded(GameObject* g, PrefabPool* p, std::size_t slot) const;
};

}  // namespace engine
