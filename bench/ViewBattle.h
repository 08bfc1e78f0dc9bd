#pragma once
// The 16-ship battle the view and HUD benchmarks share: two lines of eight
// facing each other 60 apart, every ship reloading in 6 s and firing a salvo
// a second, one lockstep step (ten a second) followed by three rendered
// frames of the view (poses blended, turrets turned, lock and aim, shells in
// flight, the camera and the labels), with the battle scene's object pool for
// the shells and effects.

#include <memory>
#include <vector>

#include "battle/hud/BattleHud.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/view/BattleView.h"
#include "bench/BareWorld.h"
#include "core/CameraEffects.h"
#include "core/PrefabManager.h"
#include "core/ShipDB.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace view_battle {

using namespace all_msg;

constexpr int kShips = 16;
constexpr int kForward = 3;

// The ships reload in 6 s.
inline MsgPtr<PB_WS_SC_PlayerInfo> Player(uint32_t id, int shipId) {
    auto p = bench_battle::Player(id, kShips, static_cast<uint32_t>(shipId), 10.0f);
    p->mutable_static_info()->mutable_ship_data()->set_reload(6);
    return p;
}

struct Battle {
    // The battle scene's objects go with the scene; here with the battle.
    ~Battle() {
        if (view)
            for (const auto& v : view->GetAllShips())
                if (auto* o = v->GetShipTrans()) engine::DestroyImmediate(o);
        view.reset();
        MoveDestroyer::Clear();
        // The battle's resources released, as the game core does when it ends.
        if (auto* g = pool.get()) {
            if (auto* m = g->GetComponent<PrefabManager>()) m->Dis();
            engine::DestroyImmediate(g);
        }
        ViewAudio::Clear();
        ViewEffects::Clear();
    }
    engine::Ref<engine::GameObject> pool;
    std::unique_ptr<RemoteWorld> world;
    std::unique_ptr<ViewWorld> view;
    CameraFllow* cam = nullptr;
    int frame = 0;
    int frames = 0;  // the batches it has; 0: made as they are needed
    std::vector<MsgPtr<PB_WS_Actions>> batches;
};

inline bool Setup() {
    static bool ok = [] {
        engine::EngineSettings s;
        s.fixedDeltaTime = 0.1f;
        engine::Engine::Reset(s);
        ShipDB::Init();
        RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
        return ShipDB::pros && !ShipDB::pros->empty();
    }();
    return ok;
}

// The same battle every time; with its view when asked (made after the
// scene's objects, so that a HUD placed first gets its labels and lock frame).
inline std::unique_ptr<Battle> MakeBattle(bool withView, int frames) {
    auto b = std::make_unique<Battle>();
    bench_battle::ResetPhysics();
    RemoteWorld::PlayerInfos infos;
    std::vector<bench_battle::Spawn> spawns;
    for (uint32_t id = 0; id < kShips; ++id) {
        infos.push_back(Player(id, 1 + static_cast<int>(id % 3)));
        const bool t1 = id < kShips / 2;
        spawns.push_back({t1 ? -30.0f : 30.0f, static_cast<float>(id % (kShips / 2)) * 25.0f - 90.0f,
                          t1 ? -1.5707964f : 1.5707964f});
    }
    b->world = bench_battle::ActiveWorld<RemoteWorld>(infos, 1 << 30, spawns);
    auto& w = *b->world;
    w.SetCreateCmd([&w] { return std::optional<PB_WS_UserCmd>(bench_battle::Command(0, w.GetLocalFrame(), kForward)); });
    b->frames = frames;
    for (int f = 0; f < frames; ++f) b->batches.push_back(bench_battle::Batch(f, kShips, kForward));
    if (!withView) return b;
    // The scene's pool, made with the scene (its manager starts on the first frame).
    b->pool = PlaceBattlePool();
    static engine::GameObject* camObj = nullptr;
    if (!camObj) {
        // As the battle scene's camera: the blur and the grey it drives, both off.
        camObj = engine::GameObject::Create("BenchCamera");
        camObj->AddComponent<engine::Camera>();
        camObj->AddComponent<CameraFllow>();
        camObj->AddComponent<TarnwickBlur>()->SetEnabled(false);
        camObj->AddComponent<GrayscaleEffect>()->SetEnabled(false);
    }
    b->cam = camObj->GetComponent<CameraFllow>();
    b->cam->cam = camObj->GetComponent<engine::Camera>();
    std::vector<std::shared_ptr<PhysicsShipObj>> ships;
    for (uint32_t id = 0; id < kShips; ++id) ships.push_back(b->world->GetShipById(static_cast<int>(id)));
    b->view = std::make_unique<ViewWorld>(ships, TEAM_1);
    b->view->Init(b->cam->cam);
    google::protobuf::RepeatedPtrField<PB_WS_FireReload> none;
    for (const auto& s : ships) b->view->ActivePlayer(s, 0.0f, none, 0);
    b->cam->SetLookSize(ships[0]->GetPropertyLength(), ships[0]->GetPropertyHeight());
    return b;
}

inline void WorldStep(Battle& b) {
    if (b.frames > 0) b.world->AddPlayerAction(b.batches[static_cast<size_t>(b.frame)]);
    else b.world->AddPlayerAction(bench_battle::Batch(b.frame, kShips, kForward));
    b.world->Update(0.1f);
    b.frame += 1;
}

// Every ship fires its first gun once a second, staggered over the frames.
inline void Salvos(Battle& b) {
    for (uint32_t id = 0; id < kShips; ++id) {
        if ((b.frame + static_cast<int>(id)) % 10 != 0) continue;
        PB_WS_FireCmd cmd;
        cmd.set_gun_id(1);
        cmd.set_type(GUN_HE_CANNON);
        for (int i = 0; i < 2; ++i) {
            auto* bl = cmd.add_bullets();
            bl->set_distance(60.0f);
            bl->set_ang(id < kShips / 2 ? 4.712389f : 1.5707964f);
        }
        b.view->AddBullet(cmd, b.world->GetShipById(static_cast<int>(id)), 0.0f);
    }
}

inline void ViewFrames(Battle& b) {
    Salvos(b);
    for (int i = 0; i < 3; ++i) {
        engine::Engine::Get().Tick(1.0f / 30.0f);
        b.view->Update(b.world->GetPlayerShip().get(), nullptr);
        b.cam->RefreshCam(0.0f, 0.5f, b.view->isTargetEnemy(), 0.0f);
        b.view->UpdateUI();
    }
}

}  // namespace view_battle
