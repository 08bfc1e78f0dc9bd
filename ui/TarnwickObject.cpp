#include "ui/TarnwickObject.h"

static bool Dead(const std::unique_ptr<ChildContainer>& c) { return !c || !c->root; }

// A stored child whose destroy was asked (or that of an object on its path
// from the parent) is gone for the tree's own look-up from that moment, so it
// is gone for the cache too: a replacement made in the same frame is found.
static bool Going(const engine::Transform* child, const engine::Transform* parent) {
    for (const engine::Transform* t = child; t && t != parent; t = t->parent())
        if (t->gameObject().destroyPending()) return true;
    return false;
}

engine::Transform* TransChild::FindChild(engine::Transform* parent, const std::string& childName) {
    if (!engine::IsAlive(parent) || childName.empty()) return nullptr;
    AutoClear();
    const std::int64_t key = parent->GetInstanceID();
    auto it = childs.find(key);
    if (it == childs.end() || Dead(it->second)) {
        auto c = std::make_unique<ChildContainer>();
        c->root = parent;
        it = childs.insert_or_assign(key, std::move(c)).first;
    }
    ChildContainer& box = *it->second;
    engine::Transform* child = nullptr;
    if (auto f = box.childList.find(childName); f != box.childList.end()) {
        child = f->second.get();
        if (child && Going(child, parent)) child = nullptr;
        if (!child) box.childList.erase(f);
    }
    if (!child) {
        child = parent->Find(childName);
        // Names not found are not remembered: a child made later is found.
        if (child) box.childList[childName] = child;
    }
    return child;
}

void TransChild::AutoClear() {
    for (auto& [key, c] : childs)
        if (Dead(c)) {
            clearID = key;
            break;
        }
    if (clearID != 0) {
        childs.erase(clearID);
        clearID = 0;
    }
}

std::map<std::string, TransChild>& TransPool::Pool() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& pools = *new std::map<std::string, TransChild>();
    return pools;
}

TransChild& TransPool::GlobalPool() {
    static TransChild global;
    return global;
}

engine::Transform* TransPool::FindChild(engine::Transform* parent, const std::string& childName, const std::string& pool) {
    if (pool.empty()) return GlobalPool().FindChild(parent, childName);
    return Pool()[pool].FindChild(parent, childName);
}

void TransPool::ClearPool(const std::string& pool) { Pool().erase(pool); }
void TransPool::ClearAllPool() {
    Pool().clear();
    GlobalPool().Clear();
}
void TransPool::ClearGlobalPool() { GlobalPool().Clear(); }
