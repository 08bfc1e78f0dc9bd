#pragma once
// The battle's pool of frequently made view objects (shells, explosions,
// planes, effects), over the scene's object pool.
#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Pool.h"
#include "engine/Registry.h"

class PrefabManager : public engine::Component {
public:
    // The live manager; null outside battles. Callers test it before use.
    static inline PrefabManager* instance = nullptr;

    static constexpr float CULL_DELAY = 10.0f;
    static constexpr int CULL_MAX_PER_PASS = 5;

    engine::Ref<engine::SpawnPool> sp;
    std::deque<engine::Ref<engine::GameObject>> tempDis;

    template <class V> void Visit(V& v) { v("sp", sp); }

    void Deserialize(const engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    engine::GameObject* Create(const std::string& templateName, engine::Transform* parent);
    engine::GameObject* Create(const std::string& templateName, engine::Vector3 pos, engine::Quaternion rot,
                               engine::Transform* parent);
    void Destory(engine::GameObject* obj);
    void Dis();
};
