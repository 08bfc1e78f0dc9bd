#pragma once
// Base of the lobby's and the battle interface's touch receivers, and the
// named-child cache that answers their repeated look-ups of the same widgets.
// The cache is split into pools named by the looking class and keyed inside a
// pool by the parent's instance id; it owns nothing and forgets entries whose
// objects are gone, one dead parent per look-up.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

struct ChildContainer {
    engine::Ref<engine::Transform> root;
    std::unordered_map<std::string, engine::Ref<engine::Transform>> childList;
};

class TransChild {
public:
    // Ordered by instance id, which is the order the parents were made.
    std::map<std::int64_t, std::unique_ptr<ChildContainer>> childs;
    std::int64_t clearID = 0;

    engine::Transform* FindChild(engine::Transform* parent, const std::string& childName);
    // Drops the first dead parent entry, if any.
    void AutoClear();
    void Clear() { childs.clear(); }
};

class TransPool {
public:
    TransPool() = delete;
    static std::map<std::string, TransChild>& Pool();
    static TransChild& GlobalPool();
    static engine::Transform* FindChild(engine::Transform* parent, const std::string& childName, const std::string& pool);
    static void ClearPool(const std::string& pool);
    static void ClearAllPool();
    static void ClearGlobalPool();
};

class TarnwickObject : public engine::Component {
public:
    virtual std::string GetChildPoolName() { return ""; }
    engine::Transform* FindChild(engine::Transform* parent, const std::string& childName) {
        return TransPool::FindChild(parent, childName, GetChildPoolName());
    }
    void ClearChild() { TransPool::ClearPool(GetChildPoolName()); }
};

// The same pair on a plain object.
class BaseTarnwickObject {
public:
    virtual ~BaseTarnwickObject() = default;
    virtual std::string GetChildPoolName() { return ""; }
    engine::Transform* FindChild(engine::Transform* parent, const std::string& childName) {
        return TransPool::FindChild(parent, childName, GetChildPoolName());
    }
};
