// The sandbox's gunnery range played live with the battle view: the own ship
// fires only when a test orders its guns through the view's fire road (the
// road the skill buttons press), the lock goes to the enemy and never to the
// team mate, the secondary guns' heat and the main guns' reload hold on the
// wire, and the server's shots, torpedoes, planes, points and payload get
// views where the world has them. The replay of the same battle shows the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/SyncManager.h"
#include "battle/controller/GameBattle.h"
#include "battle/controller/GameReplay.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "battle/view/BattleView.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShipDB.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "lobby/shop/RewardPop.h"
#include "tests/support/LiveBattleFixture.h"
#include "tests/support/PoolWatch.h"
#include "tests/support/Sandbox.h"
#include "session/PlayerSession.h"

namespace {

using testing_support::Sandbox;

class Driver : public engine::Component {
public:
    void Update() override {
        FlowSeam::Update();
        HttpConnection::Instance().Update();
    }
    void FixedUpdate() override { FlowSeam::FixedUpdate(); }
};

struct SentFire {
    int localFrame;
    all_msg::PB_WS_FireCmd cmd;
};

class LiveView : public testing_support::LiveBattleFixture {
protected:
    LiveView() : LiveBattleFixture("kh-live-view", RefusingLobby()) {}

    // Plays a battle (or a replay content) to its end; `each` runs after every rendered frame.
    std::shared_ptr<GameBattle> Play(int port, const std::string& replay, const std::function<void(GameBattle&)>& each) {
        engine::EngineSettings s;
        s.fixedDeltaTime = 0.1f;
        engine::Engine::Reset(s);
        if (!ShipDB::pros) ShipDB::Init();
        RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
        RegisterBattleScenes();
        InstallBattleSeams();
        InstallReplaySeam();
        StandInLog::Get().Clear();
        TipTools::dialogs.clear();
        WorldEventReport::Clear();
        ViewAudio::Clear();
        ViewEffects::Clear();
        auto pd = std::make_shared<Player>();
        pd->id = "view-player";
        pd->name = "Viewer";
        pd->level = 5;
        pd->arena = 2;
        PlayerSession::SetProfile(pd);
        GameConfig::SERVER = "127.0.0.1";
        GameConfig::BAT_PORT = port;
        auto* root = engine::GameObject::Create("LiveViewDriver");
        root->AddComponent<Driver>();
        engine::SceneManager::DontDestroyOnLoad(root);
        if (replay.empty()) FlowSeam::ToBattle();
        else FlowSeam::ToReplay(replay);
        auto battle = std::dynamic_pointer_cast<GameBattle>(FlowSeam::CurrentBattle());
        if (!battle) return nullptr;
        const float dt = replay.empty() ? 0.05f : 1.0f / 30.0f;
        engine::Engine::Get().Tick(dt);
        if (battle->GetState() == BattleState::FREE && FlowSeam::loadingActionBefore) {
            auto start = std::move(FlowSeam::loadingActionBefore);
            FlowSeam::loadingActionBefore = nullptr;
            start();
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool closed = false;
        for (;;) {
            engine::Engine::Get().Tick(dt);
            each(*battle);
            if (!closed && RewardPop::current && RewardPop::current->open) {
                closed = true;
                RewardPop::current->Close();
            }
            const auto st = battle->GetState();
            if (st == BattleState::FREE && battle->course.states.size() > 1) break;
            if (st == BattleState::END && battle->batUI && battle->batUI->finalBoardShown)
                break;
            if (std::chrono::steady_clock::now() > end) {
                timedOut = true;
                break;
            }
            if (replay.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return battle;
    }

    static std::vector<nlohmann::json> FireLines(const std::string& logFile) {
        std::vector<nlohmann::json> out;
        std::ifstream in(logFile);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("what", "") == "fire") out.push_back(j);
        }
        return out;
    }
    // A recorded replay content, and the client's singletons made fresh for the next battle or replay.
    static std::string ReadAll(const std::string& file) {
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static void FreshClient() {
        GameCore::DestroyInstance();
        InstallFlowSeam();
        BatNet::DestroyInstance();
        SyncManager::DestroyInstance();
    }
    static int OwnShotSounds() {
        int n = 0;
        for (const auto& s : ViewAudio::Played())
            if (s->tag == "SEPLAYER_0" && (s->name == "SubGunFire" || s->name.rfind("Ship_Fire1", 0) == 0)) ++n;
        return n;
    }

    bool timedOut = false;
};

TEST_F(LiveView, OrderedGunsFireAtTheLockedEnemyInTheirRhythmAndEveryServerObjectHasItsView) {
    const std::string logFile = (dataDir / "battle.log").string();
    const std::string replayFile = (dataDir / "gunnery.replay").string();
    auto sb = std::make_unique<Sandbox>(std::vector<std::string>{
        "--only", "battle", "--battle-scenario", "gunnery", "--battle-frame-ms", "20", "--battle-log", logFile,
        "--battle-replay-out", replayFile});
    ASSERT_TRUE(sb->Ok()) << sb->Error();

    // The own ship's commands as they leave, with the local frame they were built in.
    std::vector<SentFire> sent;
    std::vector<int> viewCmds;
    bool senderWrapped = false;
    std::set<uint32_t> lockedIds;
    int firstLockFrame = -1;
    int subPressed = -1, subReleased = -1, cannonFrom = -1;
    bool viewsChecked = false;
    std::map<std::string, bool> seen;
    int reloadFrames = 0;
    testing_support::PoolWatch pool;

    auto each = [&](GameBattle& b) {
        auto* w = b.GetRemoteWorld();
        auto* vw = b.GetViewWorld();
        if (!w || !vw || b.GetState() != BattleState::RUN_GAME) return;
        if (!senderWrapped) {
            senderWrapped = true;
            w->GetSelfWorld().SetSendSelfAction(
                [&, w](uint32_t id, all_msg::PB_WS_UserCmd& cmd, const all_msg::PB_WS_MoveState* ms) {
                    for (const auto& fc : cmd.fire_cmds()) sent.push_back({w->GetLocalFrame(), fc});
                    viewCmds.push_back(cmd.view_cmd());
                    BatNet::Instance().SendSelfAction(id, cmd, ms);
                });
        }
        const int lf = w->GetLocalFrame();
        if (vw->target) {
            lockedIds.insert(vw->target->GetId());
            if (firstLockFrame < 0) firstLockFrame = lf;
        }
        // The orders: secondary guns held from frame 40 to 200, the main guns pressed from 220.
        if (lf >= 40 && subPressed < 0) {
            subPressed = lf;
            vw->DealSkillEvent("sub_gun");
        }
        if (lf >= 200 && subReleased < 0) {
            subReleased = lf;
            vw->DealStopSkillEvent("sub_gun");
        }
        if (lf >= 220 && lf < 380) {
            if (cannonFrom < 0) cannonFrom = lf;
            vw->DealSkillEvent("cannon");
        }
        if (auto own = vw->GetPlayerShip())
            if (auto* g = own->GetCannonById(1)) reloadFrames = g->maxFrame;
        // Views where the world has its objects.
        if (!viewsChecked && w->GetFrame() >= 30) {
            viewsChecked = true;
            for (const auto& v : vw->GetAllShips()) {
                const b2Vec2 p = v->Ship()->GetPos();
                EXPECT_NEAR(v->GetPos().x, p.x, 1.0f) << v->GetId();
                EXPECT_NEAR(v->GetPos().y, p.y, 1.0f) << v->GetId();
            }
            auto fh = vw->GetFootholdById(1);
            ASSERT_TRUE(fh);
            EXPECT_FLOAT_EQ(fh->pos.x, 0.0f);
            EXPECT_FLOAT_EQ(fh->pos.z, 30.0f);
            ASSERT_EQ(vw->torpedosObj.size(), 1u);
            const auto& t = vw->torpedosObj[0];
            EXPECT_EQ(t->GetId(), 101u);
            EXPECT_NEAR(t->pos.x, t->physicsTorpedo->GetPos().x, 1.0f);
            EXPECT_NEAR(t->pos.z, t->physicsTorpedo->GetPos().y, 1.0f);
            ASSERT_EQ(vw->planeObjs.size(), 1u);
            const auto& pl = vw->planeObjs[0];
            // A plane view flies by the rendered frames' clock, which here runs far ahead of the
            // server's: it is somewhere on its sortie, out along y = 20 to x = 40 and back.
            const Vec2f track = pl->GetPhyPlane()->GetFramePos(pl->GetPhyPlane()->GetCurFlyFrame());
            EXPECT_NEAR(pl->GetPos().z, track.y, 2.0f);
            EXPECT_GE(pl->GetPos().x, -10.0f);
            EXPECT_LE(pl->GetPos().x, 50.0f);
            EXPECT_GE(pl->GetPos().y, 20.0f);
            EXPECT_LE(pl->GetPos().y, 28.0f);
            EXPECT_TRUE(pl->isExist());
            EXPECT_TRUE(pl->isSelfTeam());
            ASSERT_TRUE(vw->GetPayload());
            const b2Vec2 pp = w->GetPayloadObj()->GetPosition();
            EXPECT_NEAR(vw->GetPayload()->GetPos().x, pp.x, 1.0f);
            EXPECT_NEAR(vw->GetPayload()->GetPos().z, pp.y, 1.0f);
        }
        seen["enemy salvo"] = seen["enemy salvo"] || ViewAudio::Count("Ship_Fire1") + ViewAudio::Count("Ship_Fire1Far") > 0;
        pool.Look(*vw);
    };

    auto battle = Play(sb->Port("battle"), "", each);
    ASSERT_TRUE(battle);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(viewsChecked);
    EXPECT_TRUE(seen["enemy salvo"]);
    // The shells, the bursts on the enemy's hull and the torpedo model came from the
    // battle's pool and the ones that were done went back to it.
    EXPECT_TRUE(pool.looked);
    EXPECT_EQ(pool.foreign, 0);
    for (const char* kind : {"shell", "explosion", "muzzle", "torpedo"}) {
        SCOPED_TRACE(kind);
        EXPECT_GE(pool.Seen(kind), 1);
        if (std::string(kind) != "torpedo") EXPECT_GE(pool.Back(kind), 1);
    }
    ASSERT_GE(subPressed, 40);
    ASSERT_GE(cannonFrom, 220);

    // The lock: the enemy ahead, never the team mate.
    EXPECT_GE(firstLockFrame, 0);
    EXPECT_TRUE(lockedIds.count(2));
    EXPECT_FALSE(lockedIds.count(1));
    // The commands carry the camera's view: the ship and camera look east (+x).
    ASSERT_FALSE(viewCmds.empty());
    EXPECT_EQ(viewCmds.back(), PlayerViewObject::viewAng2Cmd(MathSP::PI / 2));

    // Nothing fires before the first order.
    ASSERT_FALSE(sent.empty());
    EXPECT_GE(sent.front().localFrame, subPressed);
    // The secondary guns: one shot every 5 frames while held, the 20th overheats them.
    std::vector<int> subFrames, gunFrames;
    for (const auto& s : sent) {
        for (const auto& bl : s.cmd.bullets()) {
            EXPECT_TRUE(std::isfinite(bl.ang()) && std::isfinite(bl.distance()));
        }
        if (s.cmd.type() == all_msg::GUN_SUB_GUN) subFrames.push_back(s.localFrame);
        else gunFrames.push_back(s.localFrame);
    }
    ASSERT_EQ(subFrames.size(), 20u);
    for (size_t i = 1; i < subFrames.size(); ++i) EXPECT_EQ(subFrames[i] - subFrames[i - 1], 5) << i;
    EXPECT_LE(subFrames.back(), subReleased);
    // The main guns: the front turret only (the rear one cannot bear), once per reload.
    ASSERT_GE(gunFrames.size(), 2u);
    ASSERT_GT(reloadFrames, 0);
    for (const auto& s : sent)
        if (s.cmd.type() != all_msg::GUN_SUB_GUN) {
            EXPECT_EQ(s.cmd.gun_id(), 1u);
            ASSERT_EQ(s.cmd.bullets_size(), 2);
            for (const auto& bl : s.cmd.bullets()) {
                EXPECT_NEAR(bl.distance(), 40.0f, 15.0f);
                EXPECT_NEAR(bl.ang(), 3.0f * MathSP::PI / 2.0f, 0.4f);
            }
        }
    for (size_t i = 1; i < gunFrames.size(); ++i) {
        EXPECT_GE(gunFrames[i] - gunFrames[i - 1], reloadFrames);
        EXPECT_LE(gunFrames[i] - gunFrames[i - 1], reloadFrames + 5);
    }
    // Each command was drawn as a salvo of the own ship.
    const int liveShots = OwnShotSounds();
    EXPECT_EQ(liveShots, static_cast<int>(sent.size()));
    sb.reset();

    // On the wire: the server got every command, in the same order and rhythm.
    const auto wire = FireLines(logFile);
    ASSERT_EQ(wire.size(), sent.size());
    std::vector<int> wireGun;
    for (size_t i = 0; i < wire.size(); ++i) {
        EXPECT_EQ(wire[i].value("gun_id", 0), static_cast<int>(sent[i].cmd.gun_id())) << i;
        if (sent[i].cmd.type() != all_msg::GUN_SUB_GUN) wireGun.push_back(wire[i].value("frame", 0));
    }
    for (size_t i = 1; i < wireGun.size(); ++i) EXPECT_GE(wireGun[i] - wireGun[i - 1], reloadFrames - 3);
    // Each command's angle on the wire is its turret's bearing, turned to the enemy
    // east of the own ship: where its shells go, not 0.
    auto apart = [](float a, float b) {
        const float d = std::fmod(std::fabs(a - b), 2.0f * MathSP::PI);
        return std::min(d, 2.0f * MathSP::PI - d);
    };
    for (size_t i = 0; i < wire.size(); ++i) {
        SCOPED_TRACE(wire[i].dump());
        ASSERT_TRUE(wire[i].contains("ang") && wire[i]["ang"].is_number());
        const float ang = wire[i]["ang"].get<float>();
        EXPECT_NEAR(ang, sent[i].cmd.ang(), 1e-3f);
        EXPECT_LT(apart(ang, 3.0f * MathSP::PI / 2.0f), 0.5f);
        const auto& shells = wire[i]["bullets"];
        if (!shells.empty()) EXPECT_LT(apart(ang, shells[0].value("ang", 0.0f)), 0.5f);
    }

    // The replay: the same salvos are drawn, the same objects get their views.
    const std::string content = ReadAll(replayFile);
    ASSERT_FALSE(content.empty());
    FreshClient();
    bool replayViews = false;
    auto replay = Play(0, content, [&](GameBattle& b) {
        auto* vw = b.GetViewWorld();
        auto* w = b.GetRemoteWorld();
        if (!vw || !w || replayViews || w->GetFrame() < 30) return;
        replayViews = true;
        EXPECT_TRUE(vw->GetFootholdById(1));
        EXPECT_EQ(vw->torpedosObj.size(), 1u);
        EXPECT_EQ(vw->planeObjs.size(), 1u);
        EXPECT_TRUE(vw->GetPayload());
    });
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replayViews);
    EXPECT_EQ(OwnShotSounds(), liveShots);
}

// Carriers on both sides: the own planes launched, brought in to land while the
// carrier sinks, the enemy's flown home, shot down and lost, torpedoes run into
// the own hull and off to the map's edge; live, with the link held for a while
// so that the frames come in one burst, and in the replay. Once the last sortie
// and torpedo have ended, every plane, wreck, bomb and torpedo model is back in
// the battle's pool and the own deck models stand parked on their deck.
struct CarrierWatch {
    struct Flown {
        engine::Ref<engine::GameObject> obj;
        uint32_t plane = 0;
        bool deck = false;
    };
    std::vector<Flown> flown;
    std::set<uint32_t> planeIds;
    testing_support::PoolWatch pool;
    int launches = 0;
    bool checked = false, sunkWithPlanesOut = false, shared = false;
    std::string endState;

    void Look(GameBattle& b, bool launch) {
        auto* w = b.GetRemoteWorld();
        auto* vw = b.GetViewWorld();
        if (!w || !vw || b.GetState() != BattleState::RUN_GAME) return;
        // The near strike, then the far one: two deck fighters out at once; and
        // one more from the reborn carrier while those two are still out.
        static const int at[] = {30, 40, 85};
        if (launch && launches < 3 && (launches < 2 ? w->GetLocalFrame() : w->GetFrame()) >= at[launches])
            vw->DealSkillEvent(launches++ == 1 ? "plane_far" : "plane_near");
        std::set<engine::GameObject*> flying;
        for (const auto& p : vw->planeObjs) {
            planeIds.insert(p->GetId());
            auto* o = p->planeTrans.get();
            if (!o) continue;
            if (!flying.insert(o).second) shared = true;
            const bool known = std::any_of(flown.begin(), flown.end(), [&](const Flown& f) { return f.obj.get() == o; });
            if (!known) flown.push_back({engine::Ref<engine::GameObject>(o), p->GetId(), p->fighter != nullptr});
        }
        if (auto own = vw->GetPlayerShip(); own && own->IsDead() && !vw->planeObjs.empty()) sunkWithPlanesOut = true;
        pool.Look(*vw);
        if (checked || w->GetFrame() < 185) return;
        checked = true;
        std::ostringstream st;
        st << "planes " << vw->planeObjs.size() << ", torpedoes " << vw->torpedosObj.size() << ", drops "
           << MoveDestroyer::destroyers().size();
        PrefabManager* pm = PrefabManager::instance;
        engine::SpawnPool* sp = pm ? pm->sp.get() : nullptr;
        for (const auto& f : flown) {
            auto* o = f.obj.get();
            if (f.deck) {
                if (o && o->transform().parent() && o->transform().parent()->gameObject().name == "Fighters") continue;
                st << "; deck model of plane " << f.plane << (o ? " not parked" : " gone");
            } else if (!o) {
                st << "; pooled model of plane " << f.plane << " destroyed";
            } else if (sp && sp->IsSpawned(o)) {
                st << "; pooled model of plane " << f.plane << " still out";
            }
        }
        if (auto own = vw->GetPlayerShip(); own && own->fighterControl)
            for (const auto& s : own->fighterControl->fighterSlots)
                if (!s->isWait) st << "; deck slot " << s->fighterId << " still out";
        endState = st.str();
    }

    // A replay's own ship is its viewer's stand-in: no deck of its own, never sunk.
    void Expect(bool live) const {
        ASSERT_TRUE(checked);
        // The own two sorties (from 1001) and the enemy's three all had their views.
        for (uint32_t id : {301u, 302u, 303u, 1001u, 1002u}) EXPECT_TRUE(planeIds.count(id)) << id;
        EXPECT_FALSE(shared) << "two sorties flew one model";
        EXPECT_EQ(endState, "planes 0, torpedoes 0, drops 0");
        if (live) {
            EXPECT_TRUE(sunkWithPlanesOut);
            EXPECT_TRUE(planeIds.count(1003u));
            EXPECT_TRUE(std::any_of(flown.begin(), flown.end(), [](const Flown& f) { return f.deck; }));
        }
        EXPECT_EQ(pool.foreign, 0);
        for (const char* kind : {"torpedo", "drop"}) {
            SCOPED_TRACE(kind);
            EXPECT_GE(pool.Seen(kind), 1);
            EXPECT_EQ(pool.Back(kind), pool.Seen(kind));
        }
    }
};

TEST_F(LiveView, PlanesAndTorpedoesOfBothSidesEndBackInThePoolAndOnTheDeck) {
    const std::string scenario = std::string(KH_SOURCE_DIR) + "/tests/integration/battle_view/carrier.js";
    // The test's clock runs ahead of the wall clock: a short stall holds many frames.
    for (const char* hold : {"", "40:150"}) {
        SCOPED_TRACE(std::string("hold ") + hold);
        const std::string replayFile = (dataDir / "carrier.replay").string();
        std::vector<std::string> args{"--only", "battle", "--battle-scenario", scenario, "--battle-frame-ms", "20",
                                      "--battle-replay-out", replayFile};
        if (*hold) args.insert(args.end(), {"--battle-hold", hold});
        auto sb = std::make_unique<Sandbox>(args);
        ASSERT_TRUE(sb->Ok()) << sb->Error();
        CarrierWatch live;
        auto battle = Play(sb->Port("battle"), "", [&](GameBattle& b) { live.Look(b, true); });
        ASSERT_TRUE(battle);
        EXPECT_FALSE(timedOut);
        live.Expect(true);
        sb.reset();
        if (*hold) continue;

        const std::string content = ReadAll(replayFile);
        ASSERT_FALSE(content.empty());
        FreshClient();
        CarrierWatch replayed;
        auto replay = Play(0, content, [&](GameBattle& b) { replayed.Look(b, false); });
        ASSERT_TRUE(replay);
        replayed.Expect(false);
        FreshClient();
    }
}

}  // namespace

namespace {

// What the burn battle shows of one ship, frame by frame: when it burns, when
// it smokes as a hulk and when its sinking water is out.
struct BurnWatch {
    std::set<std::string> seen;
    bool burntAfterRebirth = false, leftOver = false;
    int endOwnGlow = -1;

    void Look(GameBattle& b) {
        auto* w = b.GetRemoteWorld();
        auto* vw = b.GetViewWorld();
        if (!w || !vw || b.GetState() != BattleState::RUN_GAME) return;
        const int f = w->GetFrame();
        auto ship = vw->GetShipById(2);
        if (!ship || !ship->burnSys) return;
        const bool burning = ship->burnSys->Burning();
        // A hit to 400 burns; reborn at t40 it carries no fire.
        if (burning && f < 12) seen.insert("burnt");
        if (burning && f >= 41 && f < 60) burntAfterRebirth = true;
        if (burning && f >= 60 && f < 65) seen.insert("burnt again");
        if (ship->tempDeathShip && f > 12 && f < 40) seen.insert("smoke");
        if (ship->GetState() == ObjectState::ALIVE && f >= 41 && f < 60 && ship->tempDeathShip) leftOver = true;
        if (auto own = vw->GetPlayerShip(); own && own->matControl && f >= 160 && !own->matControl->mats().empty())
            endOwnGlow = static_cast<int>(own->matControl->mats()[0]->floats["_BurnIntensity"] * 1000.0f);
    }
};

// Ships hit below half their hit points burn, sink while burning and come back
// without their fire or their death's smoke, in the battle and in its replay.
TEST_F(LiveView, BurningShipsSinkAndComeBackWithoutTheirFireLiveAndInTheReplay) {
    const std::string scenario = std::string(KH_SOURCE_DIR) + "/tests/integration/battle_view/burn.js";
    const std::string replayFile = (dataDir / "burn.replay").string();
    auto sb = std::make_unique<Sandbox>(std::vector<std::string>{"--only", "battle", "--battle-scenario", scenario,
                                                                 "--battle-frame-ms", "20", "--battle-replay-out",
                                                                 replayFile});
    ASSERT_TRUE(sb->Ok()) << sb->Error();
    BurnWatch live;
    ASSERT_TRUE(Play(sb->Port("battle"), "", [&](GameBattle& b) { live.Look(b); }));
    EXPECT_FALSE(timedOut);
    sb.reset();
    FreshClient();
    BurnWatch replayed;
    ASSERT_TRUE(Play(0, ReadAll(replayFile), [&](GameBattle& b) { replayed.Look(b); }));
    FreshClient();
    for (const BurnWatch* watch : {&live, &replayed}) {
        SCOPED_TRACE(watch == &live ? "live" : "replay");
        EXPECT_EQ(watch->seen, (std::set<std::string>{"burnt", "smoke", "burnt again"}));
        EXPECT_FALSE(watch->burntAfterRebirth);
        EXPECT_FALSE(watch->leftOver);
    }
    // The own ship's hull no longer glows with the damage of its last life.
    EXPECT_EQ(live.endOwnGlow, 0);
}

}  // namespace
