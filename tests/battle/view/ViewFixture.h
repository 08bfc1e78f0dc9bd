#pragma once
// A small battle for the view tests: the real ship table, a fresh physics
// world, a lockstep world of a few ships placed where the test says, the
// battle camera on its own object, and the view world over them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/protocol/SyncManager.h"
#include "battle/sim/ParseSVG.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "battle/view/BattleView.h"
#include "core/GameConfig.h"
#include "core/ShipDB.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "widgets/Register.h"

namespace viewtest {

using namespace all_msg;

struct ShipAt {
    uint32_t id;
    TEAM_TYPE team;
    float x, y;
    float ang = -MathSP::PI / 2;  // body angle: -pi/2 heads along +x
    int shipId = 1;               // 1 CA, 2 BB, 3 DD, 4 CV, 5 SS
};

// A sortie of `total` frames from `from` to `to` and back, `cur` frames in.
inline PB_WS_SC_Plane PlaneMsg(uint32_t id, uint32_t firer, Vec2f from, Vec2f to, int total = 200, int cur = 0) {
    PB_WS_SC_Plane m;
    m.set_id(id);
    m.set_fire_player_id(firer);
    m.set_start_x(from.x);
    m.set_start_y(from.y);
    m.set_end_x(to.x);
    m.set_end_y(to.y);
    m.set_back_x(from.x);
    m.set_back_y(from.y);
    m.set_total_fly_frames(total);
    if (cur) m.set_cur_fly_frames(cur);
    m.set_gun_id(1);
    return m;
}

// A box wall of the map, centred at (cx, cy).
inline SVGObject Box(float cx, float cy, float hw, float hh, const char* tag) {
    std::vector<DB::QV::b2PolygonShape> s;
    s.emplace_back(std::vector<b2Vec2>{{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}});
    return SVGObject(std::move(s), tag);
}

inline MsgPtr<PB_WS_SC_PlayerInfo> Record(const ShipAt& s, bool you) {
    auto p = std::make_shared<PB_WS_SC_PlayerInfo>();
    p->set_player_id(s.id);
    auto* pre = p->mutable_prepare_info();
    pre->set_is_you(you);
    pre->set_team(s.team);
    pre->mutable_user_data()->set_nickname("p" + std::to_string(s.id));
    auto* st = p->mutable_static_info();
    st->set_team(s.team);
    st->mutable_user_data()->set_nickname("p" + std::to_string(s.id));
    auto* sd = st->mutable_ship_data();
    sd->set_ship_id(static_cast<uint32_t>(s.shipId));
    sd->set_speed(10.0f);
    sd->set_hp(1000);
    sd->set_reload(6);
    st->mutable_crew_data();
    return p;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineSettings es;
        es.fixedDeltaTime = 0.1f;
        engine::Engine::Reset(es);
        widgets::RegisterWidgetComponents();  // the screen markers are widgets
        ShipDB::Init();
        XBox2D::DT = 0.1f;
        XBox2D::InitWorld();
        SyncManager::DestroyInstance();
        WorldEventReport::Clear();
        ViewAudio::Clear();
        ViewEffects::Clear();
        GameConfig::LockDis = 200.0f;
        MoveDestroyer::Clear();
    }
    void TearDown() override {
        view.reset();
        world.reset();
        SyncManager::DestroyInstance();
        engine::Engine::Shutdown();
    }

    // The first entry is the own ship.
    void Make(const std::vector<ShipAt>& at) {
        std::vector<MsgPtr<PB_WS_SC_PlayerInfo>> recs;
        for (size_t i = 0; i < at.size(); ++i) recs.push_back(Record(at[i], i == 0));
        world = std::make_unique<RemoteWorld>(recs, 6000, [] {});
        world->GetSelfWorld().SetSendSelfAction([](uint32_t, PB_WS_UserCmd&, const PB_WS_MoveState*) {});
        for (const auto& s : at) {
            auto st = std::make_shared<PB_WS_SC_PlayerInfo>();
            st->set_player_id(s.id);
            st->set_status(ACTIVE_PLAYER_STATUS);
            auto* ms = st->mutable_dynamic_info()->mutable_ms();
            ms->set_x(s.x);
            ms->set_y(s.y);
            ms->set_ang(s.ang);
            world->AddPlayerStates(st);
        }
        world->HandlePlayerStates(0.0f, true);
        auto* camObj = engine::GameObject::Create("BattleCamera");
        camObj->AddComponent<engine::Camera>();
        cam = camObj->AddComponent<CameraFllow>();
        cam->cam = camObj->GetComponent<engine::Camera>();
        std::vector<std::shared_ptr<PhysicsShipObj>> ships;
        for (const auto& s : at) ships.push_back(world->GetShipById(static_cast<int>(s.id)));
        view = std::make_unique<ViewWorld>(ships, at[0].team, nullptr);
        // The view's own lock frame, whatever HUD types another test registered.
        if (!Frame_()) view->targetFrame = engine::GameObject::Create("TargetFrame")->AddComponent<ViewLockFrame>();
        view->Init(cam->cam);
        google::protobuf::RepeatedPtrField<PB_WS_FireReload> none;
        for (const auto& s : ships) view->ActivePlayer(s, 0.0f, none, 0);
        cam->SetLookSize(Own()->GetPropertyLength(), Own()->GetPropertyHeight());
    }
    std::shared_ptr<PhysicsShipObj> Own() const { return world->GetPlayerShip(); }
    std::shared_ptr<PhysicsShipObj> Ship(uint32_t id) const { return world->GetShipById(static_cast<int>(id)); }
    ViewShipPtr OwnView() const { return view->GetPlayerShip(); }
    // The view's own lock frame (a view without its HUD).
    ViewLockFrame* Frame_() const { return dynamic_cast<ViewLockFrame*>(view->targetFrame.get()); }

    // One rendered frame of the running battle, without stepping the world.
    void Frame(float dt = 1.0f / 30.0f) {
        engine::Engine::Get().Tick(dt);
        view->Update(Own().get(), nullptr);
        cam->RefreshCam(0.0f, 0.0f, false, 0.0f);
        view->UpdateUI();
    }
    void Frames(int n, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    std::unique_ptr<RemoteWorld> world;
    std::unique_ptr<ViewWorld> view;
    CameraFllow* cam = nullptr;
};

}  // namespace viewtest
