// Result rows, the game-over stage, the reward pop-up and the score board,
// and how the lobby's result record is applied to the profile.
#include <map>

#include "battle/sim/PhysicsShipObj.h"
#include "core/AtlasResource.h"
#include "core/PrefabManager.h"
#include "engine/Pool.h"
#include "engine/Scene.h"
#include "widgets/Driver.h"
#include "core/ShipOutside.h"
#include "engine/Resources.h"
#include "session/BattleResultApply.h"
#include "session/LobbyMarks.h"
#include "tests/battle/sim/battle/BattleFixture.h"
#include "ui/TipTools.h"

namespace battletest {
namespace {

class Result : public BattleTest {
public:
    void SetUp() override {
        BattleTest::SetUp();
        Make();
        Match();
        Run();
    }
    // Straight to the end of the game-over sequence.
    void End(const MsgPtr<PB_WS_SC_GameOver>& over) {
        battle->SetOverData(over);
        Frames(0, static_cast<int>(over->frame()));
        ASSERT_GT(TickUntil(BattleState::END), 0);
    }
};

TEST_F(Result, MvpMarksFollowOnlyTheIdsTheMessageCarries) {
    auto over = Over(5, 1, 0);
    over->set_winner_mvp(1);
    auto rows = battle->FillResultData(over.get());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[1]->isMvp);
    EXPECT_FALSE(rows[0]->isMvp);  // no loser id: id 0 is not taken for one
    EXPECT_TRUE(rows[0]->isSelf);
    over->clear_winner_mvp();
    over->set_loser_mvp(3);
    rows = battle->FillResultData(over.get());
    EXPECT_FALSE(rows[1]->isMvp);
    EXPECT_TRUE(rows[3]->isMvp);
    EXPECT_EQ(rows[3]->GetMvpScore(), 30.0f);
}

TEST_F(Result, ADrawPutsTheOwnTeamOnTheStageWithItsMvpFirst) {
    auto over = Over(5, 2, 2);
    over->set_winner_mvp(1);
    End(over);
    auto* stage = Hub()->overStage.get();
    ASSERT_TRUE(stage && stage->started);
    ASSERT_GE(stage->shipStage.size(), 2u);
    EXPECT_EQ(stage->shipStage[0].shipName->text(), "p1");
    EXPECT_EQ(stage->shipStage[1].shipName->text(), "p0");
    EXPECT_EQ(Hub()->mvpName->text(), "p1");
    EXPECT_EQ(stage->mvpIcon->spriteName, "total_mvp_logo");
}

TEST_F(Result, LikesNeedARowOnBothSides) {
    End(Over(5, 1, 0));
    auto like = std::make_shared<PB_WS_PlayerLike>();
    like->set_player_id(0);
    like->set_dst_player_id(9);
    battle->UpdateLikes(like);
    EXPECT_TRUE(battle->GetResultById(0)->toLikes.empty());
    like->set_dst_player_id(2);
    battle->UpdateLikes(like);
    battle->UpdateLikes(like);
    EXPECT_EQ(battle->GetResultById(0)->toLikes, std::vector<int>{2});
    EXPECT_EQ(battle->GetResultById(2)->byLikes, std::vector<int>{0});
}

TEST_F(Result, WhatFollowsTheBoardDependsOnLevelAndTheReply) {
    struct Case {
        const char* name;
        int level;
        nlohmann::json reply;
        bool stage, reward, board, restart;
    };
    const nlohmann::json normal = {{"success", true}, {"data", {{"win", 0}}}};
    const nlohmann::json custom = {{"success", true}, {"data", {{"isCustom", true}}}};
    const std::vector<Case> cases = {
        {"level 5, result", 5, normal, true, true, true, false},
        {"level 2: no stage", 2, normal, false, true, true, false},
        {"level 0: the board leaves at once", 0, normal, false, true, false, false},
        {"level 0 without a result: restart", 0, nullptr, false, false, false, true},
        {"custom room: no reward pop-up", 5, custom, true, false, true, false},
        {"failed reply", 5, {{"success", false}}, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GameCore::Instance().pd->level = c.level;
        reply = c.reply;
        End(Over(5, 0, 1));
        EXPECT_EQ(Hub()->overStage->started, c.stage);
        ASSERT_TRUE(TickToResults());
        EXPECT_EQ(Log("RewardPop::Show"), c.reward ? 1 : 0);
        if (c.reward) {
            EXPECT_EQ(StandInLog::Get().Last("RewardPop::Show").rfind("DEFEAT", 0), 0u);
            RewardPop::current->Close();
        }
        // The board either shows (and waits for its OK) or leaves at once for a first battle.
        ASSERT_TRUE(Hub()->finalBoardShown);
        auto* board = Hub()->finalBoard.get();
        EXPECT_EQ(board && board->transform().localScale().x > 0.0f, c.board);
        EXPECT_EQ(outSiders, !c.board && !c.restart ? 1 : 0);
        EXPECT_EQ(restarts, c.restart ? 1 : 0);
        // The flags are used up once the board has acted on them.
        EXPECT_FALSE(ScoreTotalPop::notShowScoreTotal);
        // A failed reply leaves the board to ask again on OK.
        EXPECT_EQ(ScoreTotalPop::notGetBattleResult, std::string(c.name) == "failed reply");
    }
}

// A battle whose board never closed (its link was lost over the board or over
// the reward pop-up) leaves its flags set; the next battle's board acts on its
// own end: shown, and its OK goes to the lobby without asking again.
TEST_F(Result, TheFlagsOfABoardLeftOpenDoNotReachTheNextBattle) {
    reply = {{"success", false}};
    End(Over(5, 0, 1));
    ASSERT_TRUE(TickToResults());
    ASSERT_TRUE(ScoreTotalPop::notGetBattleResult);
    ScoreTotalPop::notShowScoreTotal = true;  // as a first battle's reward pop-up left open would

    Make();
    Match();
    Run();
    reply = {{"success", true}, {"data", {{"win", 1}}}};
    End(Over(5, 1, 0));
    ASSERT_TRUE(TickToResults());
    ASSERT_TRUE(RewardPop::current && RewardPop::current->open);
    RewardPop::current->Close();
    ASSERT_TRUE(TickToResults());
    auto* board = Hub()->finalBoard.get();
    ASSERT_TRUE(board && board->btnClose);
    EXPECT_GT(board->transform().localScale().x, 0.0f);
    EXPECT_EQ(outSiders, 0);
    const size_t asked = requests.size();
    PressBoardClose(*board);
    Tick(1);
    EXPECT_EQ(outSiders, 1);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(requests.size(), asked);
}

// The board's OK asks again after a failed reply; a second ask that ends
// without a usable reply takes the touch mask away and starts the client again.
TEST_F(Result, TheBoardsSecondAskEndingWithoutAUsableReplyLiftsTheMaskAndRestarts) {
    reply = {{"success", false}};
    End(Over(5, 0, 1));
    ASSERT_TRUE(TickToResults());
    ASSERT_TRUE(ScoreTotalPop::notGetBattleResult);
    if (RewardPop::current) RewardPop::current->Close();
    ASSERT_TRUE(TickToResults());
    auto* board = Hub()->finalBoard.get();
    ASSERT_TRUE(board && board->btnClose);
    const size_t asked = requests.size();
    reply = nlohmann::json::array();  // decodes, but is no reply object
    PressBoardClose(*board);
    Tick(1);
    ASSERT_EQ(requests.size(), asked + 1);
    EXPECT_EQ(requests.back(), "getBattleResult");
    EXPECT_FALSE(TipTools::maskShown);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(outSiders, 0);
}

// A slow result (its re-send answered) that comes once the board is up without it: the lobby
// has handed it out, so OK applies it and goes to the lobby instead of asking again and,
// given nothing the second time, starting the client over.
TEST_F(Result, AResultThatComesAfterTheBoardIsTheBoardsOk) {
    HttpConnection::Reply late;
    HttpConnection::transport = [this, &late](const std::string& path, const nlohmann::json&, HttpConnection::Reply done) {
        requests.push_back(path);
        if (path == "getBattleResult" && !late) late = std::move(done);
    };
    End(Over(5, 1, 0));
    ASSERT_TRUE(TickToResults());
    ASSERT_TRUE(ScoreTotalPop::notGetBattleResult);
    auto* board = Hub()->finalBoard.get();
    ASSERT_TRUE(board && board->btnClose);
    ASSERT_TRUE(late);
    late(nlohmann::json{{"success", true}, {"ts", 1767225600}, {"data", {{"win", 1}, {"gold", 160}, {"level", 5}}}});
    Tick(1);
    EXPECT_EQ(GameCore::Instance().pd->gold, 160);
    const size_t asked = requests.size();
    PressBoardClose(*board);
    Tick(1);
    EXPECT_EQ(requests.size(), asked);
    EXPECT_EQ(outSiders, 1);
    EXPECT_EQ(restarts, 0);
}

TEST_F(Result, ACustomRoomReplyReplacesOnlyTheFleetThroughTheFleetMerge) {
    auto pd = GameCore::Instance().pd;
    pd->level = 7;
    pd->score = 1234;
    pd->gold = 500;
    pd->arena = 3;
    pd->dock = Dock{};
    pd->statistic = nlohmann::json{{"wins", 4}};
    Player::propHasChange = false;
    // The reply of a custom room: the fleet and nothing else.
    const nlohmann::json ship = {{"active", {true, false}}, {"level", 2}, {"modules", {3, 0}}};
    const nlohmann::json fleet = {{"current", 1}, {"ships", nlohmann::json::array({ship})}};
    reply = {{"success", true}, {"data", {{"isCustom", true}, {"dock", fleet}}}};
    End(Over(5, 0, 1));
    ASSERT_TRUE(TickToResults());
    EXPECT_EQ(Log("RewardPop::Show"), 0);
    EXPECT_EQ(pd->dock.current, 1);
    ASSERT_EQ(pd->dock.ships.size(), 1u);
    EXPECT_EQ(pd->dock.ships[0].level, 2);
    EXPECT_EQ(pd->dock.ships[0].modules, (std::vector<int>{3, 0}));
    EXPECT_TRUE(Player::propHasChange);  // the ship page refreshes its parts
    // Before the repair the whole-result road set these from the absent fields.
    EXPECT_EQ(pd->level, 7);
    EXPECT_EQ(pd->score, 1234);
    EXPECT_EQ(pd->gold, 500);
    EXPECT_EQ(pd->arena, 3);
    EXPECT_EQ(pd->statistic, (nlohmann::ordered_json{{"wins", 4}}));

    // Without a fleet in the reply, or with one that cannot be read, the
    // profile stays whole and the ship page is not told.
    for (const nlohmann::json& data : {nlohmann::json{{"isCustom", true}},
                                       nlohmann::json{{"isCustom", true}, {"dock", {{"ships", 5}}}}}) {
        SCOPED_TRACE(data.dump());
        TearDown();
        SetUp();
        pd = GameCore::Instance().pd;
        pd->level = 7;
        pd->dock = Dock{};
        pd->dock.current = 3;
        Player::propHasChange = false;
        reply = {{"success", true}, {"data", data}};
        End(Over(5, 0, 1));
        EXPECT_EQ(pd->level, 7);
        EXPECT_EQ(pd->dock.current, 3);
        EXPECT_TRUE(pd->dock.ships.empty());
        EXPECT_FALSE(Player::propHasChange);
    }
}

// The level badges as shown: battle levels count from 1, so a new captain's
// badge reads "ship_level_0", and the first threshold passed is a level-up.
TEST_F(Result, LevelBadgesStartAtTheFirstBattleLevelAndRiseWithEachThreshold) {
    auto badges = [] {
        std::map<std::string, int> seen;
        for (auto* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            for (auto* sp : root->GetComponentsInChildren<widgets::Sprite>(true))
                if (sp->spriteName.rfind("ship_level_", 0) == 0) ++seen[sp->spriteName];
        return seen;
    };
    Frames(0, 20);
    Tick(10);
    auto seen = badges();
    EXPECT_FALSE(seen.count("ship_level_-1"));
    EXPECT_TRUE(seen.count("ship_level_0"));
    EXPECT_EQ(Hub()->lastBattleLevel, 1);
    EXPECT_FALSE(Hub()->levelUpPlaying);
    for (const auto& r : battle->FillResultData(nullptr)) EXPECT_EQ(r->GetCaptionLevel(), 1) << r->GetId();
    // The first threshold: battle level 2, shown as a level-up; the simulation's
    // captain level (which its factors read) is 1.
    auto own = battle->GetRemoteWorld()->GetPlayerShip();
    own->SetExp(PhysicsShipObj::CAPTAIN_LVL_EXP[0]);
    EXPECT_EQ(own->GetCaptainLevel(), 1);
    Tick(2);
    EXPECT_EQ(Hub()->lastBattleLevel, 2);
    EXPECT_TRUE(Hub()->levelUpPlaying);
    EXPECT_EQ(battle->FillResultData(nullptr)[0]->GetCaptionLevel(), 2);
}

// Before the end stage the pooled shells and effects go with the ships.
TEST_F(Result, TheEndStageHidesThePool) {
    auto* poolObj = engine::GameObject::Create("Pool");
    poolObj->AddComponent<engine::SpawnPool>();
    poolObj->AddComponent<PrefabManager>();
    Tick(1);
    ASSERT_EQ(PrefabManager::instance, poolObj->GetComponent<PrefabManager>());
    End(Over(5, 2, 2));
    ASSERT_TRUE(Hub()->overStage->started);
    EXPECT_FALSE(poolObj->activeSelf());
}

// The kill log's board: one row a line, each line as written.
TEST_F(Result, TheErrorBoardShowsTheKillLogLineByLine) {
    battle->debugKillLog = {"p1 sank p2", "[FF0000]p3[-] left"};
    battle->ShowErrBorder();
    auto* border = widgets::UIDriver::Find(GameBattle::ERR_BORDER);
    ASSERT_TRUE(border);
    engine::Transform* grid = border->transform().Find("scroll/grid");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->childCount(), 2);
    std::vector<std::string> lines;
    std::vector<float> ys;
    for (int i = 0; i < grid->childCount(); ++i) {
        auto& row = grid->GetChild(i)->gameObject();
        EXPECT_EQ(row.name, "killTip");
        auto* label = row.transform().Find("Label");
        ASSERT_TRUE(label && label->gameObject().GetComponent<widgets::Label>());
        lines.push_back(label->gameObject().GetComponent<widgets::Label>()->text());
        ys.push_back(row.transform().localPosition().y);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"p1 sank p2", "[FF0000]p3[-] left"}));
    EXPECT_NE(ys[0], ys[1]);  // one under the other
    EXPECT_TRUE(widgets::UIDriver::TextVisible("p1 sank p2"));
}

TEST_F(Result, SortingRanksByScoreThenKillsThenFewestDeaths) {
    auto rows = battle->FillResultData(nullptr);
    rows[0]->score = 5, rows[0]->killNum = 1, rows[0]->deadNum = 2;
    rows[1]->score = 5, rows[1]->killNum = 1, rows[1]->deadNum = 0;
    rows[2]->score = 9;
    rows[3]->score = 5, rows[3]->killNum = 3;
    GameBattle::SortResultData(rows);
    std::vector<uint32_t> order;
    for (const auto& r : rows) order.push_back(r->GetId());
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 3, 1, 0}));
    EXPECT_EQ(rows[3]->rank, 4);
}

// --- the lobby's result applied to the profile ---

class ResultApply : public BattleTest {
public:
    void SetUp() override {
        BattleTest::SetUp();
        GameCore::Instance().pd->bonus.reset();
        ResultBonus mine;
        mine.chests.resize(3);
        mine.chests[1].empty = false;
        GameCore::Instance().pd->bonus = mine;
    }
    std::shared_ptr<RefreshInfoRes> Parse(const nlohmann::json& data) {
        return RefreshInfoRes::FromJson({{"success", true}, {"data", data}});
    }
    RewardPop::Shown Shown(const nlohmann::json& data) {
        BattleResultApply::ShowBattleResult(Parse(data), nullptr, false, nullptr);
        return RewardPop::current->shown;
    }
};

TEST_F(ResultApply, TheRewardPopUpLetsTheBattleHudsAtlasGo) {
    auto m = std::make_shared<engine::Material>();
    m->mainTexture = std::make_shared<engine::Texture>();
    AtlasResource::materialList()["BatUI"] = m;
    AtlasResource::materialList()["OutsideUI"] = std::make_shared<engine::Material>();
    Shown({{"gold", 100}});
    EXPECT_FALSE(AtlasResource::materialList().count("BatUI"));
    EXPECT_FALSE(m->mainTexture);
    EXPECT_TRUE(AtlasResource::materialList().count("OutsideUI"));  // the lobby's stays
    AtlasResource::Reset();
}

TEST_F(ResultApply, ChestLineFollowsTheSlotsTheResultFills) {
    auto s = Shown({{"gold", 100}});
    EXPECT_FALSE(s.slotsFull);
    EXPECT_EQ(s.chestQuality, -1);
    // The same slots as the profile's: full, no index.
    s = Shown({{"bonus", {{"chests", {{{"empty", true}}, {{"empty", false}}, {{"empty", true}}}}}}});
    EXPECT_TRUE(s.slotsFull);
    EXPECT_EQ(BattlePanelMarks::GCAnimationIndex, -1);
    // Slot 2 gained.
    GameCore::Instance().pd->bonus->chests[1].empty = false;
    s = Shown({{"bonus",
                {{"chests", {{{"empty", true}}, {{"empty", false}}, {{"empty", false}, {"quality", 3}, {"arena", 2}}}}}}});
    EXPECT_FALSE(s.slotsFull);
    EXPECT_EQ(s.chestQuality, 3);
    EXPECT_EQ(BattlePanelMarks::GCAnimationIndex, 2);
}

TEST_F(ResultApply, GoldNeverGoesDownAndMarksADayWithoutReward) {
    auto& pd = *GameCore::Instance().pd;
    pd.gold = 500;
    auto s = Shown({{"gold", 300}, {"daily", {{"battleReward", 1}}}});
    EXPECT_EQ(s.gold, 0);
    EXPECT_EQ(pd.gold, 500);
    s = Shown({{"gold", 300}, {"daily", {{"battleReward", 0}}}});
    EXPECT_EQ(s.gold, -1);
    EXPECT_EQ(TopInfoMarks::goldAddByBattle, 0);
    s = Shown({{"gold", 650}, {"daily", {{"battleReward", 1}}}, {"arena", 4}, {"level", 9}});
    EXPECT_EQ(s.gold, 150);
    EXPECT_EQ(pd.gold, 650);
    EXPECT_EQ(TopInfoMarks::goldAddByBattle, 150);
    EXPECT_EQ(ArenaPop::arenaUp, 2);
    EXPECT_EQ(pd.arena, 4);
    EXPECT_EQ(pd.level, 9);
}

TEST_F(ResultApply, QuestGoldAboveTheBattlesRiseLeavesNoBattleGoldNotTheLimit) {
    auto saved = ShipOutsideDB::shipOutside.taskInfo;
    ShipOutsideDB::shipOutside.taskInfo.assign(2, {});
    ShipOutsideDB::shipOutside.taskInfo[1].rewards = {0, 0, 400};
    auto& pd = *GameCore::Instance().pd;
    struct Case {
        const char* name;
        int gold;
        nlohmann::json quests;
        int shown;
    } cases[] = {
        {"quest gold above the rise", 800, {{{"tid", 1}, {"arena", 2}}}, 0},
        {"rise above the quest gold", 1000, {{{"tid", 1}, {"arena", 2}}}, 100},
        {"bad indexes count nothing", 600, {{{"tid", 9}, {"arena", 2}}, {{"tid", 1}, {"arena", 7}}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pd.gold = 500;
        auto s = Shown({{"gold", c.gold}, {"daily", {{"battleReward", 1}}}, {"finishedQuest", c.quests}});
        EXPECT_EQ(s.gold, c.shown);
    }
    ShipOutsideDB::shipOutside.taskInfo = saved;
}

TEST_F(ResultApply, CaptainMultipliersAndPlayerTags) {
    for (auto [level, factor] : std::vector<std::pair<int, float>>{{1, 1.0f}, {2, 1.05f}, {5, 1.2f}, {6, 1.0f}}) {
        EXPECT_FLOAT_EQ(BattleResultApply::GetCaptainShipAddition(level), factor);
        EXPECT_FLOAT_EQ(BattleResultApply::GetCaptainCrewAddition(level), factor);
    }
    EXPECT_EQ(BattleResultApply::GetPlayerTag("#0000002A"), "42");
    EXPECT_EQ(BattleResultApply::GetPlayerTag("#FFFFFFD6"), "42");
    EXPECT_EQ(BattleResultApply::GetPlayerTag("#80000000"), "2147483648");
    EXPECT_EQ(BattleResultApply::GetPlayerTag("#xyz"), "0");
}

TEST_F(ResultApply, TheResultsRecordsReplaceTheProfilesAndAbsentOnesAreKept) {
    // The login profile's own records.
    auto pd = Player::FromJson({{"id", "acc-1"},
                                {"gold", 100},
                                {"tag", "#0000002A"},
                                {"statistic", {{"score", 10}}},
                                {"item", {{"repair", 4}}},
                                {"bonus", {{"chests", {{{"empty", true}}, {{"empty", false}}}}}}});
    ASSERT_TRUE(pd && pd->bonus);
    GameCore::Instance().pd = pd;
    auto& core = GameCore::Instance();
    // Slot 0 is the one gained against the profile read at login.
    EXPECT_EQ(core.GetChestIndexByDiff(&*Parse({{"bonus", {{"chests", {{{"empty", false}}, {{"empty", false}}}}}}})->bonus), 0);
    core.RefreshBattleResultData(*Parse({{"gold", 100}, {"statistic", {{"score", 25}}}, {"dock", {{"ships", 3}}},
                                         {"daily", {{"battleReward", 1}}}}));
    EXPECT_EQ(pd->statistic, (nlohmann::ordered_json{{"score", 25}}));
    // A fleet that cannot be read leaves the profile's.
    EXPECT_TRUE(pd->dock.ships.empty());
    EXPECT_EQ(pd->item.repair, 4);  // not in the result: kept
    ASSERT_TRUE(pd->daily);
    EXPECT_EQ(pd->daily->battleReward, 1);
    ASSERT_TRUE(pd->bonus);
    EXPECT_EQ(pd->bonus->chests.size(), 2u);  // no bonus in the result: kept
    EXPECT_EQ(core.GetPlayerTag(), "42");
    EXPECT_TRUE(core.IsSelfId("acc-1"));
    EXPECT_FALSE(core.IsSelfId("acc-2"));
}

TEST_F(ResultApply, TheBattleChatQueriesNeedABattle) {
    auto& core = GameCore::Instance();
    core.battle.reset();
    EXPECT_EQ(core.GetBattleLeavePlayerIds(), nullptr);
    core.JoinBattleChatRoom(nullptr, nullptr);  // nothing to join, nothing happens
    Make();
    Match();
    EXPECT_EQ(core.GetBattleLeavePlayerIds(), battle->GetLeavePlayerIds());
    ASSERT_NE(core.GetBattleLeavePlayerIds(), nullptr);
}

// A mate's voice switches made during the battle reach his result line (the
// boards' voice mark), not only those he had when his ship was made.
TEST_F(Result, AVoiceSwitchDuringTheBattleReachesTheResultLine) {
    auto rows = battle->FillResultData(Over(5, 1, 0).get());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[1]->GetHear());
    struct Case { bool hear, speak; };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        PB_WS_PlayerVoiceChat v;
        v.set_player_id(1);
        v.set_hear(c.hear);
        v.set_speak(c.speak);
        ReadyGameData::UpdatePlayerVoice(v);
        EXPECT_EQ(rows[1]->GetHear(), c.hear);
        EXPECT_EQ(rows[1]->GetSpeak(), c.speak);
        EXPECT_FALSE(rows[2]->GetHear());  // the others' stay as they were
    }
}

// One who left and came back into the battle is no longer marked as gone on
// the final board (which reads the battle's leavers); one who stays away is.
TEST_F(Result, APlayerBackInTheBattleIsNoLongerAmongThoseWhoLeft) {
    auto& core = GameCore::Instance();
    auto status = [&](uint32_t id, PLAYER_STATUS_TYPE s) {
        auto p = worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0);
        p->set_status(s);
        p->set_frame(0);
        battle->AddPlayerStates(p);
    };
    for (uint32_t id : {2u, 3u}) {
        auto leave = std::make_shared<PB_WS_PlayerLeave>();
        leave->set_player_id(id);
        battle->AddLeaveMsg(leave);
        status(id, ROBOT_MANAGED_PLAYER_STATUS);
    }
    ASSERT_NE(core.GetBattleLeavePlayerIds(), nullptr);
    EXPECT_EQ(*core.GetBattleLeavePlayerIds(), (std::vector<uint32_t>{2, 3}));
    status(2, RECONNECT_PLAYER_STATUS);
    EXPECT_EQ(*core.GetBattleLeavePlayerIds(), std::vector<uint32_t>{3});
    status(1, RECONNECT_PLAYER_STATUS);  // never left: nothing to take back
    EXPECT_EQ(*core.GetBattleLeavePlayerIds(), std::vector<uint32_t>{3});
    // Gone again after coming back: marked once more.
    auto leave = std::make_shared<PB_WS_PlayerLeave>();
    leave->set_player_id(2);
    battle->AddLeaveMsg(leave);
    EXPECT_EQ(*core.GetBattleLeavePlayerIds(), (std::vector<uint32_t>{3, 2}));
}

}  // namespace
}  // namespace battletest
