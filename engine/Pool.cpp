/*
 * Keeps instances of templates for reuse, one PrefabPool per template path. Spawn hands out an
 * idle instance or builds one, and notes on the object which pool and list slot it belongs to;
 * Despawn follows that note to take it back, switch it off and park it under the pool's transform.
 * Handles are weak, so instances destroyed elsewhere stay as empty entries until a later sweep
 * drops them. Update destroys surplus idle instances from time to time. pools_ owns the
 * PrefabPools and byName_ points to them, so both are filled and cleared together.
 */
#include "engine/Pool.h"

#include <algorithm>
#include <limits>

#include "engine/EngineState.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace engine {

namespace {
bool Gone(const Ref<GameObject>& r) {
    // An object due to go at the end of the frame counts as gone already, so it is neither counted
    // nor handed out again.
    const GameObject* g = r.get();
    return !g || g->destroyPending();
}
void Prune(std::vector<Ref<GameObject>>& v) { std::erase_if(v, Gone); }
int Live(const std::vector<Ref<GameObject>>& v) {
    return static_cast<int>(v.size()) - static_cast<int>(std::count_if(v.begin(), v.end(), Gone));
}
}  // namespace

int PrefabPool::spawnedCount() const { return Live(spawned_); }
int PrefabPool::despawnedCount() const { return Live(despawned_); }

PrefabPool* SpawnPool::GetPrefabPool(const std::string& path) {
    auto it = byName_.find(path);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<PrefabPool*> SpawnPool::prefabPools() {
    std::vector<PrefabPool*> out;
    for (auto& [k, p] : pools_) out.push_back(p.get());
    return out;
}

GameObject* SpawnPool::MakeInstance(PrefabPool& p) {
    GameObject* g = p.prefab->Instantiate(&transform());
    return g;
}

PrefabPool* SpawnPool::CreatePrefabPool(const std::string& path, int preload) {
    // An existing pool is returned as it is; the preload asked for here is then ignored.
    if (PrefabPool* existing = GetPrefabPool(path)) return existing;
    auto tpl = Resources::LoadTemplate(path);
    if (!tpl) {
        LogError("pool: template '" + path + "' is missing; no pool made");
        return nullptr;
    }
    auto p = std::make_unique<PrefabPool>();
    p->name = path;
    p->prefab = tpl;
    // Preloads come from authored (and downloaded) content: a slip of a digit
    // must not build millions of objects at start.
    constexpr int kMaxPreload = 1000;
    if (preload > kMaxPreload) {
        LogWarning("pool '" + path + "': preload " + std::to_string(preload) + " is above " +
                   std::to_string(kMaxPreload) + "; " + std::to_string(kMaxPreload) + " made");
        preload = kMaxPreload;
    }
    p->preloadAmount = preload > 0 ? preload : 0;
    PrefabPool* raw = p.get();
    pools_[path] = std::move(p);
    byName_[path] = raw;
    nextLook_ = -1;  // the new pool is looked at on the next frame
    for (int i = 0; i < raw->preloadAmount; ++i) {
        GameObject* g = MakeInstance(*raw);
        if (!g) break;
        g->SetActive(false);
        raw->despawned_.emplace_back(g);
    }
    return raw;
}

GameObject* SpawnPool::Spawn(const std::string& path, Transform* parent) {
    PrefabPool* p = GetPrefabPool(path);
    if (!p) p = CreatePrefabPool(path, 0);
    if (!p) return nullptr;
    // The newest idle instance still alive; destroyed ones met on the way go.
    GameObject* g = nullptr;
    while (!g && !p->despawned_.empty()) {
        if (!Gone(p->despawned_.back())) g = p->despawned_.back().get();
        p->despawned_.pop_back();
    }
    if (g) {
        g->transform().SetParent(parent ? parent : &transform(), false);
        g->SetActive(true);
    } else {
        g = p->prefab->Instantiate(parent ? parent : &transform());
        if (!g) return nullptr;
    }
    // Entries of instances destroyed while out pile up here. Doubling the limit after each sweep
    // keeps the average cost per spawn small: 20 live ones set it to 40, 3 set it to 16.
    if (p->spawned_.size() >= p->pruneAt_) {
        Prune(p->spawned_);
        // Erasing shifts the later entries, so the slots noted on the objects have to be renewed.
        Reindex(*p);
        p->pruneAt_ = std::max<std::size_t>(16, 2 * p->spawned_.size());
    }
    p->spawned_.emplace_back(g);
    NoteHanded(g, p, p->spawned_.size() - 1);
    return g;
}

void SpawnPool::NoteHanded(GameObject* g, PrefabPool* p, std::size_t slot) const {
    g->poolNote_ = {number_, p, slot};
}

GameObject* SpawnPool::Spawn(const std::string& path, Vector3 pos, Quaternion rot, Transform* parent) {
    GameObject* g = Spawn(path, parent);
    if (g) g->transform().SetPositionAndRotation(pos, rot);
    return g;
}

bool SpawnPool::IsSpawned(const GameObject* obj) const {
    if (!IsAlive(obj)) return false;
    for (auto& [k, p] : pools_)
        for (auto& r : p->spawned_)
            if (r.get() == obj) return true;
    return false;
}

void SpawnPool::Reindex(PrefabPool& p) {
    for (std::size_t i = 0; i < p.spawned_.size(); ++i)
        if (GameObject* g = p.spawned_[i].get())
            if (g->poolNote_.by == number_ && g->poolNote_.pool == &p) g->poolNote_.slot = i;
}

bool SpawnPool::TakeBack(PrefabPool& p, GameObject* obj, std::size_t slot) {
    std::vector<Ref<GameObject>>& list = p.spawned_;
    // The noted slot is only a hint: when it does not hold obj, the whole list is searched.
    if (slot >= list.size() || list[slot].get() != obj) {
        auto it = std::find_if(list.begin(), list.end(), [obj](const Ref<GameObject>& r) { return r.get() == obj; });
        if (it == list.end()) return false;
        slot = static_cast<std::size_t>(it - list.begin());
    }
    // The last one fills the gap (the list's order means nothing), so a
    // return neither searches nor shifts the instances still out.
    if (slot + 1 != list.size()) {
        // In [A, B, C, D] with B returned, D moves to slot 1 and its note changes from 3 to 1.
        list[slot] = std::move(list.back());
        if (GameObject* moved = list[slot].get())
            if (moved->poolNote_.by == number_ && moved->poolNote_.pool == &p) moved->poolNote_.slot = slot;
    }
    list.pop_back();
    obj->SetActive(false);
    obj->transform().SetParent(&transform(), false);
    // Added at the back, where Spawn looks first, while Cull destroys from the front.
    p.despawned_.emplace_back(obj);
    return true;
}

bool SpawnPool::Despawn(GameObject* obj) {
    if (!IsAlive(obj)) return false;
    if (obj->poolNote_.by == number_) {
        // The pool pointer in a note may be followed only while the number matches, since Clear
        // and OnDestroy change number_ when the PrefabPools go.
        const GameObject::PoolNote out = obj->poolNote_;
        obj->poolNote_ = {};
        if (TakeBack(*out.pool, obj, out.slot)) return true;
    }
    for (auto& [k, p] : pools_)
        if (TakeBack(*p, obj)) return true;
    // A second Despawn of the same object also ends here, as it is no longer in a spawned list.
    LogWarning("pool: '" + ObjectPath(obj) + "' was not handed out by this pool; not taken back");
    return false;
}

void SpawnPool::Cull(PrefabPool& p) {
    Prune(p.despawned_);
    Prune(p.spawned_);
    Reindex(p);
    int culled = 0;
    // Instances still out count toward the limit but are not destroyed. With cullAbove 50,
    // cullMaxPerPass 5, 45 out and 20 idle, three passes bring the total from 65 to 60, 55 and 50.
    while (static_cast<int>(p.spawned_.size() + p.despawned_.size()) > p.cullAbove && !p.despawned_.empty() &&
           culled < p.cullMaxPerPass) {
        GameObject* g = p.despawned_.front().get();
        p.despawned_.erase(p.despawned_.begin());
        DestroyImmediate(g);
        ++culled;
    }
}

void SpawnPool::Update() {
    const double now = Time::time();
    // No pool is due before the earliest look of the armed ones. A pool not
    // culling (yet) keeps the walk on every frame: its switch may flip at any time.
    if (now + 1e-9 < nextLook_) return;
    double next = std::numeric_limits<double>::infinity();
    for (auto& [k, p] : pools_) {
        if (!p->cullDespawned) {
            next = -1;
            continue;
        }
        // The first look at a culling pool only starts its clock, so its first pass comes
        // cullDelay later, or at once when the delay is 0.
        if (p->nextCull_ < 0) p->nextCull_ = now + p->cullDelay;
        if (now + 1e-9 >= p->nextCull_) {
            p->nextCull_ = now + p->cullDelay;
            Cull(*p);
        }
        next = std::min(next, p->nextCull_);
    }
    // With no pools this is infinity, and the walk rests until CreatePrefabPool sets nextLook_
    // back to -1.
    nextLook_ = next;
}

void SpawnPool::Clear() {
    // Moved out first: if destroying an instance runs code that calls this pool, that code finds
    // it empty and cannot change the lists being walked.
    auto pools = std::move(pools_);
    pools_.clear();
    byName_.clear();
    number_ = nextNumber_++;  // the notes of this pool's instances name none of it now
    for (auto& [k, p] : pools) {
        for (auto& r : p->spawned_)
            if (GameObject* g = r.get()) DestroyImmediate(g);
        for (auto& r : p->despawned_)
            if (GameObject* g = r.get()) DestroyImmediate(g);
    }
}

void SpawnPool::OnDestroy() {
    // Drops the records without destroying instances here. The new number keeps notes on surviving
    // instances from leading to a freed PrefabPool.
    pools_.clear();
    byName_.clear();
    number_ = nextNumber_++;
}

void SpawnPool::Deserialize(const Fields& f) {
    f.Read(*this);
    std::erase_if(authored_, [&](const Authored& a) {
        if (!a.prefab.empty()) return false;
        LogWarning(f.source() + ": a pool entry needs \"prefab\" (a template path)");
        return true;
    });
}

void SpawnPool::Awake() {
    auto list = std::move(authored_);
    authored_.clear();
    for (auto& a : list) {
        // Two entries with the same path share one pool: the first sets the preload, the last sets
        // the culling values.
        PrefabPool* p = CreatePrefabPool(a.prefab, a.preload);
        if (!p) continue;
        p->cullDespawned = a.cull;
        p->cullAbove = a.above;
        p->cullDelay = a.delay;
        p->cullMaxPerPass = a.perPass;
    }
}

}  // namespace engine
