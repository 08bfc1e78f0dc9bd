// What the world's callbacks make the battle do: scores, kill lines, the own
// ship's death and activation, explosions and sounds.
#include "tests/battle/sim/battle/BattleFixture.h"
#include "ui/NSpringTween.h"

#include "core/AudioTools.h"
#include "core/TextTool.h"
#include "battle/hud/HelmController.h"
#include "battle/hud/PlayerController.h"

namespace battletest {
namespace {

class Bindings : public BattleTest {
public:
    void SetUp() override {
        BattleTest::SetUp();
        Make();
    }
    ShipPtr Ship(int id) { return battle->GetRemoteWorld()->GetShipById(id); }
};

TEST_F(Bindings, EveryWorldSlotIsBound) {
    Match();
    auto* w = battle->GetRemoteWorld();
    const bool all = w->selfByAttack && w->terrainDanger && w->addBullet && w->activePlayer && w->addExplosion &&
                     w->removePlayer && w->removeTorpedoFromView && w->showDanger && w->showWarning && w->addTorpedo &&
                     w->updateCd && w->addEffect && w->addViewPort && w->showDisconnectIcon && w->playKillSE &&
                     w->propDelegate && w->footholdDelegate && w->assaultPointDelegate && w->showKillAch &&
                     w->showAllKill && w->shipDead && w->matchPoint && w->initPayload && w->updatePayload &&
                     w->addPlane && w->changePlaneState && w->showDepthBomb;
    EXPECT_TRUE(all);
}

TEST_F(Bindings, ScoresCountByModeAndStopAtTheMatchPoint) {
    // Team death: the side opposite the victim scores, whoever the killer.
    Match(GM_TeamDeath, 100, 2);
    Run();
    battle->AddKillTip(Ship(2), Ship(3));
    EXPECT_EQ(battle->selfTeamScore, 1);
    battle->AddKillTip(Ship(1), nullptr);
    EXPECT_EQ(battle->emyTeamScore, 1);
    battle->AddKillTip(Ship(3), Ship(0));
    battle->AddKillTip(Ship(2), Ship(0));
    EXPECT_EQ(battle->selfTeamScore, 2);  // capped at the match point
    // Capture points score through their own callback, capped the same way.
    battle->AddMatchPoint(2);
    battle->AddMatchPoint(2);
    EXPECT_EQ(battle->emyTeamScore, 2);
}

TEST_F(Bindings, InCapturePointModeAKillChangesNoScore) {
    Match(GM_CapturePoint);
    Run();
    battle->AddKillTip(Ship(2), Ship(0));
    EXPECT_EQ(battle->selfTeamScore, 0);
    EXPECT_EQ(battle->emyTeamScore, 0);
}

TEST_F(Bindings, KillLinesNameTheKillerOrThePayloadInTeamColours) {
    Match();
    Run();
    battle->AddKillTip(Ship(2), Ship(0));
    battle->AddKillTip(Ship(1), nullptr);
    battle->AddKillTip(nullptr, Ship(0));
    const std::string payload = TextTool::Instance().LanguageForUI("PAYLOAD");
    EXPECT_EQ(KillLines(), (std::vector<std::string>{"[0FC8D1]p0[-] > [FD5151]p2[-]",
                                                     "[FEF081FF]" + payload + "[-] > [0FC8D1]p1[-]"}));
    // The payload is named in the player's language.
    TextTool::Instance().laguageMap["PAYLOAD"] = "Convoy";
    battle->AddKillTip(Ship(3), nullptr);
    TextTool::Instance().laguageMap.erase("PAYLOAD");
    ASSERT_EQ(KillLines().size(), 3u);
    EXPECT_EQ(KillLines()[2], "[FEF081FF]Convoy[-] > [FD5151]p3[-]");
}

TEST_F(Bindings, TheOwnShipsDeathDropsWaitingFireOrders) {
    Match();
    Run();
    battle->cmdBuilder.delayFireQueue.push_back(DelayFireVar{});
    battle->AddKillTip(Ship(0), Ship(2));
    EXPECT_TRUE(battle->cmdBuilder.delayFireQueue.empty());
    EXPECT_FALSE(battle->pc->gameObject().activeSelf());
}

TEST_F(Bindings, AKillEventFromTheServerReachesTheKillLineAtItsFrame) {
    Match(GM_TeamDeath, 100, 5);
    Run();
    battle->AddBattleEvent(worldtest::Kill(3, 2, 0, BET_DEADLY_SHOT));
    Frames(0, 6);
    Tick(3);
    EXPECT_EQ(KillLines().size(), 0u);
    Tick(3);
    EXPECT_EQ(KillLines().size(), 1u);
    EXPECT_EQ(battle->selfTeamScore, 1);
}

TEST_F(Bindings, TheStartAnimationPlaysOnlyAtTheFirstActivation) {
    Match();
    Run();
    Tick(12);  // one second after the own activation the HUD starts the UI
    EXPECT_EQ(Hub()->startUI->plays, 1);
    EXPECT_EQ(StandInLog::Get().Last("ViewWorld::SetUI"), "true");
    StandInLog::Get().Clear();
    // Reborn: no second animation, the controls' pause is lifted at once.
    battle->AddPlayerStates(ActiveStatus(0, 0, 0.0f, 0.0f));
    battle->GetRemoteWorld()->HandlePlayerStates(0.0f, true);
    Tick(12);
    EXPECT_EQ(Hub()->startUI->plays, 1);
    EXPECT_FALSE(battle->pc->IsPause());
}

TEST_F(Bindings, TheHelmsSpeedBarGrowsWithAShipPushedPastItsTopSpeed) {
    KeelhornFileMgr::Instance().SaveRudder(PlayerController::RUDDER_BUTTONS);
    Match();
    Run();
    Tick(12);
    auto* arrows = dynamic_cast<ArrowController*>(battle->pc->arrow.get());
    ASSERT_TRUE(arrows && arrows->speedBorder);
    battle->pc->SetPause(false);
    auto own = Ship(0);
    const float top = own->GetMaxSpeed();  // 10 units per second, under the bar's 12
    own->GetBox2d()->SetLinearVelocity(0.0f, 0.0f);
    battle->RefreshUpdateCd(1);
    const int atTop = arrows->speedBorder->height;  // the frame stands for the top speed
    // A push (a ram, a correction) carries the ship past its top speed: the
    // frame reaches out to the speed it has, and the fill with it.
    own->GetBox2d()->SetLinearVelocity(0.0f, 1.1f * top);
    battle->RefreshUpdateCd(2);
    EXPECT_GT(arrows->speedBorder->height, atTop);
    EXPECT_EQ(arrows->speed->height, arrows->speedBorder->height);
}

TEST_F(Bindings, ExplosionsShowHitTotalsOnlyForTheOwnShotsThatHit) {
    Match();
    Run();
    auto* panel = Hub()->killPanel.get();
    ASSERT_TRUE(panel);
    battle->AddExplosionToView(worldtest::Explosion(1, 0, {}));
    EXPECT_FALSE(panel->isAnyHit());
    auto exp = worldtest::Explosion(1, 0, {{2, 100}, {3, 50}});
    exp->mutable_hitted_players(1)->set_type(GUN_TORPEDO);
    battle->AddExplosionToView(exp);
    EXPECT_EQ(panel->targetHit, 100);
    EXPECT_EQ(panel->tptargetHit, 50);
    EXPECT_EQ(panel->mgtargetHit, 0);
    // Damage taken shows nothing on the kill panel.
    battle->AddExplosionToView(worldtest::Explosion(1, 2, {{0, 70}}));
    EXPECT_EQ(panel->targetHit, 100);
}

TEST_F(Bindings, KillSoundsAreSilentInReviewMode) {
    // A player with the kill sounds, as the audio template makes it.
    auto* g = engine::GameObject::Create("AudioPrefab");
    g->SetActive(false);
    auto* player = g->AddComponent<AudioManager>();
    for (const char* name : {"kill_3", "kill_4"}) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        clip->length = 1.f;
        player->mSEList.push_back(clip);
    }
    g->SetActive(true);
    AudioTools::Instance().audio = player;
    const auto& sources = player->seSources;
    Match();
    battle->PlayKillSe(3);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.back()->clip->name, "kill_3");
    EXPECT_TRUE(sources.back()->isPlaying());
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::REVIEW;
    battle->PlayKillSe(4);
    EXPECT_EQ(sources.size(), 1u);
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    AudioTools::DestroyInstance();
}

// The bounds warning is the own ship's: it counts down from the server's seconds
// and goes when the ship is back inside or destroyed; another ship's changes nothing.
TEST_F(Bindings, TheOwnShipsBoundsWarningCountsDownAndClears) {
    Match();
    Run();
    auto* hub = Hub();
    ASSERT_TRUE(hub && hub->warning && hub->arrow);
    auto bounds = [&](int frame, uint32_t pid, OUT_OF_BOUNDS_STATE st, uint32_t secs) {
        auto m = std::make_shared<PB_WS_SC_OutOfBounds>();
        m->set_frame(frame), m->set_player_id(pid), m->set_state(st), m->set_secs(secs);
        battle->AddOutOfBounds(m);
    };
    auto label = [&] {
        auto* l = hud::ChildComp<widgets::Label>(hub->warning.get(), "time");
        return l ? l->text() : std::string("(none)");
    };
    // Ticks until the world has applied frame f (bounded).
    auto to = [&](int f) {
        for (int i = 0; i < 400 && battle->GetRemoteWorld()->GetFrame() <= f; ++i) Tick(1);
        ASSERT_GT(battle->GetRemoteWorld()->GetFrame(), f);
    };
    bounds(1, 2, OUT_OF_BOUNDS, 9);  // an enemy's
    bounds(2, 0, OUT_OF_BOUNDS, 5);
    bounds(20, 0, NOT_OUT_OF_BOUNDS, 0);
    bounds(22, 0, OUT_OF_BOUNDS, 4);
    bounds(30, 0, OUT_OF_BOUNDS_DEAD, 0);
    Frames(0, 3);
    to(1);
    EXPECT_FALSE(hub->warning->activeSelf());
    to(2);
    EXPECT_TRUE(hub->warning->activeSelf());
    EXPECT_TRUE(hub->arrow->activeSelf());
    EXPECT_EQ(label(), "5");
    Tick(20);  // two seconds with no frame from the server: the count goes on
    EXPECT_EQ(label(), "3");
    Frames(3, 40);
    to(20);  // back inside
    EXPECT_FALSE(hub->warning->activeSelf());
    EXPECT_FALSE(hub->arrow->activeSelf());
    to(22);
    EXPECT_TRUE(hub->warning->activeSelf());
    EXPECT_EQ(label(), "4");
    to(30);  // destroyed for staying out
    EXPECT_FALSE(hub->warning->activeSelf());
}

TEST_F(Bindings, ADangerMarkOfAHullWithoutHitPointsDividesByNothing) {
    Match();
    Run();
    battle->SelfByAttack(90.0f, GUN_HE_CANNON);
    auto* danger = Hub()->danger.get();
    ASSERT_TRUE(danger && danger->arrow && danger->alpha);
    EXPECT_TRUE(std::isfinite(danger->arrow->transform().eulerAngles().z));
    auto* flash = danger->alpha->gameObject().GetComponent<NSpringAlpha>();
    ASSERT_TRUE(flash);
    EXPECT_TRUE(std::isfinite(flash->to));
}

TEST_F(Bindings, MessagesThatChangeNothingOrComeBeforeTheMatchAreSkipped) {
    // Events before any world: reported, nothing breaks.
    battle->AddExplosion(worldtest::Explosion(1, 0, {}));
    battle->AddActions(Batch(0, {}));
    battle->StartRun(std::make_shared<PB_WS_SC_DynamicGameInfo>());
    EXPECT_EQ(battle->GetState(), BattleState::INIT);
    // A 326 before the match is pre-game data, not a queued status.
    battle->AddPlayerStates(worldtest::Player(7, TEAM_1, false));
    EXPECT_NE(ReadyGameData::GetPlayerInfoById(7), nullptr);
    Match();
    const int queued = battle->GetRemoteWorld()->GetPlayerStateCount();
    BatNet::Instance().HandleMessage(NetPacket::Build(MT_PB_WS_SC_WarpMoveState, PB_WS_SC_WarpMoveState()));
    BatNet::Instance().HandleMessage(NetPacket::Build(MT_PB_WS_SC_AIState, PB_WS_SC_AIState()));
    EXPECT_EQ(battle->GetRemoteWorld()->GetPlayerStateCount(), queued);
    EXPECT_EQ(battle->GetState(), BattleState::WAIT_FIRST_DYNGAMEINFO);
}

TEST_F(Bindings, ARunningGameMessageOfTeamTwoSwapsTheScores) {
    battle->PrepareGame(Prepare(GM_TeamDeath, 100));
    for (uint32_t id = 0; id < 4; ++id)
        battle->AddPlayerStates(worldtest::Player(id, id < 2 ? TEAM_2 : TEAM_1, id == 0));
    battle->OnMatch(true, Static());
    auto dyn = std::make_shared<PB_WS_SC_DynamicGameInfo>();
    dyn->set_team1_score(4);
    dyn->set_team2_score(1);
    battle->StartRun(dyn);
    EXPECT_EQ(GameBattle::selfTeamId, TEAM_2);
    EXPECT_EQ(battle->selfTeamScore, 1);
    EXPECT_EQ(battle->emyTeamScore, 4);
}

// The side read as the own one: the own ship's; team 1 when the view has no
// own ship or its record names no side (a spectator's view), never the last
// battle's side nor team 2 by default. Scores and team lists agree with it.
TEST_F(Bindings, TheOwnSideIsTheOwnShipsAndTeamOneWithoutOne) {
    struct Case {
        const char* name;
        TEAM_TYPE ownTeam;  // team of record 0
        bool ownRecord;     // record 0 is the own one
        TEAM_TYPE before;   // the side left by the battle before
        TEAM_TYPE side;
        int own, enemy;
    };
    const Case cases[] = {
        {"own ship on team 2", TEAM_2, true, TEAM_1, TEAM_2, 1, 4},
        {"own ship on team 1 after a team-2 battle", TEAM_1, true, TEAM_2, TEAM_1, 4, 1},
        {"own record without a side", TEAM_NEUTRAL, true, TEAM_2, TEAM_1, 4, 1},
        {"no own record after a team-2 battle", TEAM_1, false, TEAM_2, TEAM_1, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadyGameData::Init();
        Make();
        GameBattle::selfTeamId = c.before;
        battle->PrepareGame(Prepare(GM_TeamDeath, 100));
        // Record 0 as the case says, 1 on team 1, 2 and 3 on team 2.
        for (uint32_t id = 0; id < 4; ++id)
            battle->AddPlayerStates(worldtest::Player(id, id == 0 ? c.ownTeam : (id < 2 ? TEAM_1 : TEAM_2), id == 0 && c.ownRecord));
        battle->OnMatch(true, Static());
        auto dyn = std::make_shared<PB_WS_SC_DynamicGameInfo>();
        dyn->set_team1_score(4);
        dyn->set_team2_score(1);
        battle->StartRun(dyn);
        EXPECT_EQ(GameBattle::selfTeamId, c.side);
        EXPECT_EQ(battle->selfTeamScore, c.own);
        EXPECT_EQ(battle->emyTeamScore, c.enemy);
        // The own team's list holds that side's ships, the own ship always among them.
        std::vector<uint32_t> mine;
        for (const auto& s : battle->GetRemoteWorld()->GetSelfTeam()) mine.push_back(s->GetId());
        const std::vector<uint32_t> want = c.side == TEAM_2 ? std::vector<uint32_t>{0, 2, 3} : std::vector<uint32_t>{0, 1};
        EXPECT_EQ(mine, want);
    }
}

// The enemy-counter hint is for beginners: it follows the profile's total wins.
TEST_F(Bindings, TheEnemyCounterHintFollowsTheProfilesWins) {
    // The own ship is 1 here, so that ship 0 is an enemy the view counts as its target (0) while none is locked.
    battle->PrepareGame(Prepare(GM_TeamDeath, 100));
    for (uint32_t id = 0; id < 4; ++id) {
        auto p = worldtest::Player(id, id == 1 || id == 2 ? TEAM_1 : TEAM_2, id == 1);
        p->mutable_static_info()->set_is_first_time(true);
        battle->AddPlayerStates(p);
    }
    battle->OnMatch(true, Static());
    Tick(6);
    Run();
    struct Case { nlohmann::json statistic; bool hint; };
    const Case cases[] = {{nlohmann::json::object(), true},
                          {{{"win", GameConfig::guideRound}}, true},
                          {{{"win", GameConfig::guideRound + 1}}, false},
                          {{{"win", 250}}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statistic.dump());
        GameCore::Instance().pd->statistic = c.statistic;
        const int before = Hub()->sideHints;
        const auto target = static_cast<uint32_t>(battle->viWorld->getTargetId());
        ASSERT_NE(target, 1u);
        battle->AddExplosionToView(worldtest::Explosion(1, target, {{1, 70}}));
        EXPECT_EQ(Hub()->sideHints > before, c.hint);
    }
}

// The escort panel gets where the payload is drawn: its view, which blends
// toward the simulated payload, so the two part while the payload moves.
TEST_F(Bindings, TheEscortPanelFollowsThePayloadView) {
    Match(GM_Escort, 200);
    std::vector<b2Vec2> route;
    for (int i = 0; i < 120; ++i) route.emplace_back(1.0f * i, 5.0f);
    battle->GetRemoteWorld()->SetEscortRoute(route);
    Run();
    auto pay = std::make_shared<PB_WS_SC_Payload>();
    pay->set_id(1);
    pay->set_frame(1);
    pay->set_cur_progress(30);
    pay->set_payload_vel(1);
    pay->set_state(PAYLOAD_STATE_TEAM1);
    battle->AddPayLoadAction(pay);
    Frames(0, 40);
    Tick(40);
    ASSERT_TRUE(battle->GetRemoteWorld()->GetPayloadObj());
    ASSERT_TRUE(battle->viWorld->GetPayload());
    // Frames of 0.25 s: more than one step per frame, which the view blends
    // over instead of jumping.
    Frames(40, 60);
    dt = 0.25f;
    int parted = 0;
    for (int i = 0; i < 8; ++i) {
        const int before = battle->batUI->escortUpdates;
        Tick(1);
        ASSERT_GT(battle->batUI->escortUpdates, before);
        const b2Vec2 sim = battle->GetRemoteWorld()->GetPayloadObj()->GetPosition();
        const Vec2f view = battle->viWorld->GetPayload()->GetPos2();
        EXPECT_FLOAT_EQ(battle->batUI->escortPos[0], view.x);
        EXPECT_FLOAT_EQ(battle->batUI->escortPos[1], view.y);
        EXPECT_FLOAT_EQ(battle->batUI->escortPos[2], 0.0f);
        EXPECT_FALSE(view.x == 0.0f && view.y == 0.0f);
        parted += view.x != sim.x;
    }
    EXPECT_GT(parted, 0);
}

TEST_F(Bindings, APlayerWhoLeftTheWorldAndLogsInAgainIsShownOnceMore) {
    Match();
    Run();
    auto* w = battle->GetRemoteWorld();
    auto* view = battle->GetViewWorld();
    ASSERT_TRUE(view->GetShipById(3));
    battle->AddPlayerStates(worldtest::Status(3, OFFLINE_PLAYER_STATUS, 1));
    Frames(0, 3);
    Tick(10);
    ASSERT_GE(w->GetFrame(), 2);
    ASSERT_FALSE(w->GetShipById(3));
    EXPECT_FALSE(view->GetShipById(3));
    // His login arrives ahead of its frame, while the world has no ship of his.
    const int at = w->GetFrame() + 2;
    auto login = worldtest::Player(3, TEAM_2, false);
    login->set_status(LOGIN_PLAYER_STATUS);
    login->set_frame(static_cast<uint32_t>(at));
    battle->AddPlayerStates(login);
    battle->AddPlayerStates(ActiveStatus(3, at + 1, 90.0f, 0.0f));
    Frames(3, at + 4);
    Tick(20);
    ASSERT_GT(w->GetFrame(), at + 1);
    ASSERT_TRUE(w->GetShipById(3));
    auto shown = view->GetShipById(3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Ship(), w->GetShipById(3));
    // The ships that never left are there once each.
    EXPECT_EQ(view->GetAllShips().size(), 4u);
}

}  // namespace
}  // namespace battletest
