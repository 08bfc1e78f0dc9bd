#pragma once
// What the battle's object pool hands out during a live battle, by kind (the
// view's shells, splashes, explosions, muzzle flashes, torpedo models and
// timed drops), and whether each of those objects has come back to it.
#include <map>
#include <string>
#include <vector>

#include "battle/view/BattleView.h"
#include "core/PrefabManager.h"
#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "engine/Transform.h"

namespace testing_support {

class PoolWatch {
public:
    // One look, once per rendered frame: what was out and is back now, then what is out.
    void Look(const ViewWorld& vw) {
        PrefabManager* pm = PrefabManager::instance;
        engine::SpawnPool* sp = pm ? pm->sp.get() : nullptr;
        if (!sp) return;
        looked = true;
        for (auto& [kind, list] : seen_)
            for (auto& s : list)
                if (!s.back && s.obj && !sp->IsSpawned(s.obj.get()) && !s.obj->activeSelf() &&
                    s.obj->transform().parent() == &pm->transform())
                    s.back = true;
        for (const auto& b : vw.bullet) Out("shell", b->GetTransform(), *sp);
        for (const auto& t : vw.torpedosObj) Out("torpedo", t->torpedoTrans.get(), *sp);
        for (const auto& d : MoveDestroyer::destroyers()) Out("drop", d.desTrans.get(), *sp);
        // Effects taken without a parent wait under the pool's object while they play.
        for (int i = 0; i < pm->transform().childCount(); ++i) {
            engine::GameObject& g = pm->transform().GetChild(i)->gameObject();
            const std::string kind = EffectKind(g.name);
            if (!kind.empty() && g.activeSelf()) Out(kind, &g, *sp);
        }
    }
    int Seen(const std::string& kind) const {
        auto it = seen_.find(kind);
        return it == seen_.end() ? 0 : static_cast<int>(it->second.size());
    }
    int Back(const std::string& kind) const {
        int n = 0;
        if (auto it = seen_.find(kind); it != seen_.end())
            for (const auto& s : it->second) n += s.back ? 1 : 0;
        return n;
    }

    bool looked = false;  // the battle had a pool
    int foreign = 0;      // objects of the view that the pool did not hand out

private:
    struct Entry {
        engine::Ref<engine::GameObject> obj;
        bool back = false;
    };
    static std::string EffectKind(const std::string& name) {
        if (name == "FX_Water inwater" || name == "TorpedoSplash") return "splash";
        if (name.rfind("FX_Explosions", 0) == 0 || name.rfind("Explosion_", 0) == 0) return "explosion";
        if (name.rfind("FX_Muzzle", 0) == 0) return "muzzle";
        return "";
    }
    void Out(const std::string& kind, engine::GameObject* g, const engine::SpawnPool& sp) {
        if (!g) return;
        if (!sp.IsSpawned(g)) {
            ++foreign;
            return;
        }
        auto& list = seen_[kind];
        for (const auto& s : list)
            if (s.obj.get() == g && !s.back) return;
        list.push_back({engine::Ref<engine::GameObject>(g)});
    }
    std::map<std::string, std::vector<Entry>> seen_;
};

}  // namespace testing_support
