// The league window on its templates against the stub lobby: what each
// answer shows (chest, introduction, level change, board), the board's own
// row, ranges and movement markers, the reload at the season's end, the
// claim (also after the window went), failed replies that end usable, and
// the league member card.
#include <gtest/gtest.h>

#include <functional>

#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "lobby/legion/league/LeagueModule.h"
#include "session/LobbyMarks.h"
#include "tests/lobby/legion/LegionPageFixture.h"
#include "tests/support/Hooks.h"

namespace {

using nlohmann::json;
// A fixed moment in seconds; the replies' end times are written as offsets from it.
constexpr int64_t NOW = 1'800'000'000;

// Drives the window through stub replies and a clock that the test sets. Calls that leave the
// window, such as flying coins, an arena refresh or a page change, are written to a list as short
// texts, so a test can compare both which ones ran and their order.
class LeagueModuleTest : public LegionPageFixture {
protected:
    Hooks hooks;
    // Moves only when a test assigns it: letting frames run with ui.Seconds does not bring the
    // season's end nearer.
    int64_t now = NOW;
    engine::Ref<engine::GameObject> win;
    LeagueModule* league = nullptr;
    std::vector<std::string> seam;

    void SetUp() override {
        LegionPageFixture::SetUp();
        engine::DestroyImmediate(page.get());  // only the window on screen: nothing over its controls
        // Each test begins with a new store instance, because the saved levels and refresh marks
        // decide which content a reply leads to.
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        GameTime::timeDif = 0;
        // The clock hook answers in milliseconds while the test counts in seconds. It captures the
        // fixture, so it has to be taken off before the fixture goes.
        hooks.Set(GameTime::utcMsClock, [this] { return now * 1000; });
        auto& so = ShipOutsideDB::shipOutside;
        hooks.Set(so.arenaInfo, std::vector<ArenaProperty>{});
        // Seven arenas, A0 to A6, with thresholds 0 to 600. Level 6 is therefore the highest, and
        // the introduction's third row, which needs arena 7, has nothing to show.
        for (int i = 0; i < 7; ++i) so.arenaInfo.push_back({"A" + std::to_string(i), i * 100, 0});
        // Setting a table to its own value changes nothing yet; it hands the table to the hooks,
        // so that the clearing and filling below are undone by Restore.
        hooks.Set(so.myleagueReward, so.myleagueReward);
        hooks.Set(so.legionLeagueReward, so.legionLeagueReward);
        so.myleagueReward.clear();
        so.legionLeagueReward.clear();
        // Six entries for seven arenas, on purpose: index 4 pays 40, and level 6 lies past the
        // end.
        so.myleagueReward["gem"] = {0, 10, 20, 30, 40, 50};
        so.legionLeagueReward["gold"] = {0, 100, 200};
        // Gem and gold flights are told apart by the flag, so the list shows which currency flew
        // first.
        hooks.Set(MasterSeam::rollCurrencyFrom, [this](bool gold, engine::Vector3) { seam.push_back(gold ? "fly gold" : "fly gem"); });
        hooks.Set(MasterSeam::refreshArenaByLeague, [this](int s, int a) {
            seam.push_back("arena " + std::to_string(s) + " " + std::to_string(a));
        });
        hooks.Set(MasterSeam::forwardMenu, [this](int p) { seam.push_back("page " + std::to_string(p)); });
        hooks.Set(MasterSeam::refreshTopCurrency, [this] { seam.push_back("top"); });
        // The end times are static and outlive a window; a value left by one test would otherwise
        // reach the next one's season check.
        LeagueModuleMarks::my_end_time = LeagueModuleMarks::legion_end_time = 0;
    }
    void TearDown() override {
        // The window is destroyed while the clock, tables and outside calls are still replaced, so
        // nothing it does on its way out reaches the real ones.
        if (win) engine::DestroyImmediate(win.get());
        hooks.Restore();
        LeagueModuleMarks::my_end_time = LeagueModuleMarks::legion_end_time = 0;
        KeelhornFileMgr::DestroyInstance();
        LegionPageFixture::TearDown();
    }
    // Opens the window on a tab: 0 is the player's league, 1 the legion's. The saved level, and
    // the legion id for tab 1, must be set before, as they steer what the window asks for and
    // shows.
    void Open(int tab) {
        win = ResourceLoader::CreateAndInitObject(LeagueModule::TEMPLATE, &panelGo->transform());
        ASSERT_TRUE(win);
        league = win->GetComponent<LeagueModule>();
        ASSERT_NE(league, nullptr);
        league->Show(nullptr, tab);
    }
    // The content the window shows now: the name of its one child template.
    std::string Shows() const {
        // With no child or several, the count is returned instead of a name, so old content left
        // beside the new fails as "2"; a destroyed window reads "gone".
        if (!win || win->transform().childCount() != 1) return win ? std::to_string(win->transform().childCount()) : "gone";
        return win->transform().GetChild(0)->gameObject().name;
    }
    // Searches at any depth; the window must still be alive.
    engine::Transform* At(const char* name) const { return win->transform().FindDeep(name); }
    // Gives the language key, not the translated text. A missing label gives "?", which keeps it
    // apart from a label whose key is empty.
    std::string KeyOf(const char* name) const {
        engine::Transform* t = At(name);
        auto* l = t ? t->gameObject().GetComponent<LocalizedLabel>() : nullptr;
        return l ? l->keyText : "?";
    }
    // Reads the text as it will be drawn, after markup handling, and takes a null parent, so a
    // missing row shows as "?" rather than a crash.
    static std::string Text(engine::Transform* t, const char* name) {
        engine::Transform* c = t ? t->FindDeep(name) : nullptr;
        auto* l = c ? c->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "?";
    }
    static std::string SpriteOf(engine::Transform* t, const char* name) {
        engine::Transform* c = t ? t->FindDeep(name) : nullptr;
        auto* s = c ? c->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "?";
    }
    bool Answer(const char* path, json reply) { return lobby.Reply(path, std::move(reply)); }
    // Counts every request to the path since the test began, not since the window opened: a second
    // window's first request makes it 2.
    int Sent(const char* path) {
        lobby.Pump();
        return lobby.Count(path);
    }
    // A successful player league reply. The third argument is the waiting chest, 0 for none; the
    // end time lies 100 s ahead, and score 1500 with arena 4 is what the arena refresh should
    // later report.
    static json Players(int llvl, json players = json::array(), int chest = 0) {
        return {{"success", true}, {"llvl", llvl}, {"players", players}, {"leagueChest", chest},
                {"endTime", NOW + 100}, {"score", 1500}, {"arena", 4}, {"crystal", 7},
                {"statistic", {{"lastScore", 1800}, {"currentScore", 1500}}}};
    }
    // Null when there is no grid or too few rows, so the caller can assert before reading the row.
    engine::Transform* Row(int i) const {
        engine::Transform* grid = At("GridRank");
        return grid && i < grid->childCount() ? grid->GetChild(i) : nullptr;
    }
};

// Checks the order in which a reply is judged: a waiting chest first, then a missing level.
TEST_F(LeagueModuleTest, PlayerLeagueAnswers) {
    auto& store = KeelhornFileMgr::Instance();
    // A waiting chest comes before any level check and resets the saved level.
    store.SaveLeagueLv(3);
    Open(0);
    EXPECT_EQ(Shows(), "ItemLoadingLine");
    // Level 3 equals the saved level, so without the chest this reply would lead to the board.
    ASSERT_TRUE(Answer("getLeagueData", Players(3, json::array(), 4)));
    EXPECT_EQ(Shows(), "ItemChestOpen");
    EXPECT_EQ(store.LoadLeagueLv(), 0);
    EXPECT_TRUE(store.LoadMyLeagueRefresh());
    EXPECT_EQ(me->crystal, 7);
    // The chest number picks the reward, not the level: entry 4 is 40, while level 3 would have
    // given 30.
    EXPECT_EQ(Text(At("ItemChestOpen"), "LabelReward"), "x40");
    EXPECT_TRUE(At("Extra")->gameObject().activeSelf());
    EXPECT_EQ(Text(At("Extra"), "LabelFinal"), "1800");
    EXPECT_EQ(seam, (std::vector<std::string>{"arena 1500 4"}));

    // No level yet: the introduction, level 0 saved.
    league->ShowSelectContent();
    // The same window asks again, and the new reply replaces the chest content.
    ASSERT_TRUE(Answer("getLeagueData", Players(0)));
    EXPECT_EQ(Shows(), "ItemIntroduce");
    EXPECT_EQ(KeyOf("LabelTitle"), "Complete any multiplayer battle to unlock League");
    // The second row belongs to arena 4, whose threshold is 4 * 100.
    EXPECT_EQ(Text(At("Row1"), "LabelFrom"), "400+");
    EXPECT_FALSE(At("Row2")->gameObject().activeSelf());  // arena 7 is past the table
    EXPECT_EQ(store.LoadLeagueLv(), 0);
}

// Replies come in inside a frame: the frame that first draws the
// introduction already shows its level rows one under the other.
TEST_F(LeagueModuleTest, TheIntroductionsRowsAreLaidOutInTheFrameThatShowsThem) {
    // Runs a function once from inside a frame's update, where real replies arrive.
    struct InFrame : engine::Component {
        std::function<void()> run;
        void Update() override {
            if (auto f = std::move(run)) {
                // A moved-from function has no guaranteed state, so it is cleared by hand; doing
                // this before the call also lets the function set a new one.
                run = nullptr;
                f();
            }
        }
    };
    Open(0);
    ui.Frames(1);
    // Answering from the test body would fall between two frames and miss the case where reply,
    // layout and drawing share one.
    panelGo->AddComponent<InFrame>()->run = [this] { Answer("getLeagueData", Players(0)); };
    ui.Frames(1);  // the reply is taken in this frame's update and drawn at its end
    ASSERT_EQ(Shows(), "ItemIntroduce");
    engine::Transform* first = At("Row0");
    engine::Transform* second = At("Row1");
    ASSERT_TRUE(first && second);
    // Up is positive, so the first row has to have the larger y; rows not laid out yet would share
    // one height.
    EXPECT_GT(first->position().y, second->position().y);
}

// When the saved level differs from the reply's, the change is shown once and saved, and the next
// load goes on to the board.
TEST_F(LeagueModuleTest, LevelChangeThenBoard) {
    auto& store = KeelhornFileMgr::Instance();
    struct Case { int saved, cur; const char* title; const char* reward; };
    // Up from 3 to 5, down from 5 to 3, and a first league from 0 to 2. The reward follows the
    // level reached, so 5 gives 50, 3 gives 30 and 2 gives 20; only the newcomer's text has the
    // "x" in front. The rise leaves the title's key empty.
    for (const Case c : {Case{3, 5, "", "50"}, Case{5, 3, "Pity! You must go back to a lower level League now.", "30"},
                         Case{0, 2, "Welcome! You have joined a new League!", "x20"}}) {
        SCOPED_TRACE(c.saved);
        store.SaveLeagueLv(c.saved);
        // Set beforehand so that the check below proves the reply cleared the mark.
        store.SaveMyLeagueRefresh(true);
        Open(0);
        ASSERT_TRUE(Answer("getLeagueData", Players(c.cur)));
        ui.Seconds(2);
        EXPECT_EQ(Shows(), "ItemRankUp");
        EXPECT_EQ(KeyOf("LabelTitle"), c.title);
        EXPECT_EQ(Text(At("ItemRankUp"), "LabelReward"), c.reward);
        // Risen, fallen or new: the emblem and name of the league now reached.
        EXPECT_EQ(SpriteOf(At("ItemRankUp"), "SpriteArena"), "top_arena_" + std::to_string(c.cur));
        EXPECT_EQ(Text(At("ItemRankUp"), "LabelArenaName"), BasePanel::GetArenaName(c.cur));
        EXPECT_EQ(store.LoadLeagueLv(), c.cur);
        EXPECT_FALSE(store.LoadMyLeagueRefresh());
        // The confirm reloads; the saved level now matches, so the board follows.
        ASSERT_TRUE(ui.Tap("LeagueModule/ItemRankUp/BtnConfirm"));
        ASSERT_TRUE(Answer("getLeagueData", Players(c.cur)));
        EXPECT_EQ(Shows(), "ItemBoard");
        // The window keeps the reply's end time plus 5 s: 100 + 5.
        EXPECT_EQ(LeagueModule::my_end_time, NOW + 105);
        // The next case opens its own window, and the name lookups and taps must find only that
        // one.
        engine::DestroyImmediate(win.get());
    }
}

TEST_F(LeagueModuleTest, BoardRowsAndOwnPanel) {
    // The saved level matches the reply, so the board comes at once without the level change in
    // front.
    KeelhornFileMgr::Instance().SaveLeagueLv(6);
    Open(0);
    // The four records cover a rise, the player's own row without an earlier rank, a fall and no
    // change. Names carry colour and bold codes to show that rows print them as typed.
    json players = json::array();
    players.push_back({{"id", "q"}, {"name", "[ff0000]Red"}, {"clan", "c9"}, {"clanName", "[b]Sea"}, {"region", "FR"},
                       {"won", 9}, {"score", 900}, {"lastRank", 2}});
    players.push_back({{"id", "p1"}, {"name", "Me"}, {"region", "DE"}, {"won", 4}, {"score", 800}, {"lastRank", -1}});
    players.push_back({{"id", "r"}, {"name", "R"}, {"clan", "c2"}, {"region", "IT"}, {"won", 1}, {"score", 700}, {"lastRank", 1}});
    players.push_back({{"id", "s"}, {"name", "S"}, {"won", 0}, {"score", 600}, {"lastRank", 3}});
    ASSERT_TRUE(Answer("getLeagueData", Players(6, players)));
    ASSERT_EQ(Shows(), "ItemBoard");
    // The last arena: its range has no upper bound.
    EXPECT_EQ(Text(At("PanelSelf"), "LabelRange"), "600+");
    EXPECT_EQ(Text(At("PanelSelf"), "LabelReward"), "x50");  // beyond the reward list: its last entry
    struct Want { const char* bg; const char* move; const char* moveText; const char* name; const char* legion; };
    // The earlier rank counts from 0 and is compared with the row's index. Row 0 with 2 rose by 2,
    // row 2 with 1 fell by 1, and row 3 with 3 stayed; -1 means no earlier rank and shows as
    // unchanged.
    const Want want[] = {{"Membox", "LeagueUp", "2", "[ff0000]Red", "[b]Sea"},
                         {"Memboxself", "LeagueDraw", "", "Me", ""},
                         {"Membox", "LeagueDown", "1", "R", ""},  // a legion id without its name shows none
                         {"Membox", "LeagueDraw", "", "S", ""}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::Transform* row = Row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(SpriteOf(row, "Bg"), want[i].bg);
        EXPECT_EQ(SpriteOf(row, "SpriteMove"), want[i].move);
        EXPECT_EQ(Text(row, "LabelMove"), want[i].moveText);
        EXPECT_EQ(Text(row, "LabelName"), want[i].name);
        EXPECT_EQ(Text(row, "LabelLegion"), want[i].legion);
        EXPECT_EQ(Text(row, "LabelRank"), std::to_string(i + 1));
        // The top mark belongs to the first three rows only.
        EXPECT_EQ(row->FindDeep("SpriteTop")->gameObject().activeSelf(), i < 3);
    }
    // A row opens that player's card.
    ui.Frames(3);
    // The tap goes through the control path, so the row's own object name completes it.
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemBoard/ScrollRank/GridRank/" + Row(0)->gameObject().name));
    ASSERT_NE(mag->GetLastWindowQueue(), nullptr);
    EXPECT_EQ(mag->GetLastWindowQueue()->type, ClanWindowType::Player);
    EXPECT_EQ(mag->GetLastWindowQueue()->id, "q");
}

TEST_F(LeagueModuleTest, LegionBoardRangeStartsAtZero) {
    // The window asks for the legion board only when the profile has a legion; this id also marks
    // the second row as the player's own.
    me->clan = "c1";
    KeelhornFileMgr::Instance().SaveClanLeagueLv(1);
    Open(1);
    json clans = json::array({{{"id", "c0"}, {"name", "<Tide>"}, {"region", "DE"}, {"won", 3}, {"score", 5000}, {"lastRank", 0}},
                              {{"id", "c1"}, {"name", "Own"}, {"region", "FR"}, {"won", 2}, {"score", 4000}, {"lastRank", -1}}});
    ASSERT_TRUE(Answer("getClanLeagueData",
                       {{"success", true}, {"llvl", 1}, {"clans", clans}, {"leagueChest", 0}, {"endTime", NOW + 50}}));
    ASSERT_EQ(Shows(), "ItemBoard");
    // Legion bounds are ten times the arena thresholds, and the first level starts at 0: arena 2
    // at 200 gives the upper end 2000.
    EXPECT_EQ(Text(At("PanelSelf"), "LabelRange"), "0~2000");
    // Level 1 takes entry 1 of the legion's gold list.
    EXPECT_EQ(Text(At("PanelSelf"), "LabelReward"), "x100");
    EXPECT_EQ(SpriteOf(At("PanelSelf"), "SpriteReward"), "league_gold");
    // A legion's row puts its name in the legion label and leaves the player label empty.
    EXPECT_EQ(Text(Row(0), "LabelLegion"), "<Tide>");
    EXPECT_EQ(Text(Row(0), "LabelName"), "");
    EXPECT_EQ(SpriteOf(Row(1), "Bg"), "Memboxself");
    // The legion league has its own end time, with the same 5 s added: 50 + 5.
    EXPECT_EQ(LeagueModule::legion_end_time, NOW + 55);
    ui.Frames(3);
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemBoard/ScrollRank/GridRank/" + Row(0)->gameObject().name));
    EXPECT_EQ(mag->GetLastWindowQueue()->type, ClanWindowType::Clan);
    EXPECT_EQ(mag->GetLastWindowQueue()->id, "c0");
}

TEST_F(LeagueModuleTest, SeasonEndReloadsOnce) {
    KeelhornFileMgr::Instance().SaveLeagueLv(2);
    Open(0);
    ASSERT_TRUE(Answer("getLeagueData", Players(2)));
    // Enough frames for the countdown to have been written at least once.
    ui.Seconds(1.5);
    EXPECT_NE(Text(At("ItemBoard"), "LabelTime"), "");
    now = NOW + 106;  // past the end plus 5 s
    ui.Seconds(3.5);
    // One request from opening and one from the reload; 3.5 s of frames would have let a repeated
    // reload raise the count.
    EXPECT_EQ(Sent("getLeagueData"), 2);
    // Zeroing the end time is what keeps later ticks from asking again while the reply is awaited.
    EXPECT_EQ(LeagueModule::my_end_time, 0);
    EXPECT_EQ(Shows(), "ItemLoadingLine");
}

// The lobby root's tick may see the season's end first: it zeroes the shared end
// and asks for the marks only, so the open board must still reload on its own.
TEST_F(LeagueModuleTest, SeasonEndTakenByTheRootStillReloadsTheBoard) {
    me->clan = "c1";
    KeelhornFileMgr::Instance().SaveClanLeagueLv(2);
    Open(1);
    const json board = {{"success", true}, {"llvl", 2}, {"clans", json::array()}, {"leagueChest", 0}, {"endTime", NOW + 50}};
    ASSERT_TRUE(Answer("getClanLeagueData", board));
    ui.Seconds(1.5);
    ASSERT_EQ(Shows(), "ItemBoard");
    // One second past the kept end time of NOW + 55.
    now = NOW + 56;
    LeagueModule::legion_end_time = 0;  // the root's tick took it
    ui.Seconds(2.5);
    // The board noticed the end although the shared value was already 0, so it can't rely on that
    // value alone.
    EXPECT_EQ(Sent("getClanLeagueData"), 2);
    json chest = board;
    // The reply still carries the old end time, already past. The chest content must not take that
    // as another season's end, or it would ask again and again.
    chest["leagueChest"] = 2;
    ASSERT_TRUE(Answer("getClanLeagueData", chest));
    EXPECT_EQ(Shows(), "ItemChestOpen");
    ui.Seconds(3.5);
    EXPECT_EQ(Sent("getClanLeagueData"), 2);
}

TEST_F(LeagueModuleTest, FailedRepliesEndUsable) {
    Open(0);
    // A reply without success ends on a page with a message and a button instead of leaving the
    // loading line up.
    ASSERT_TRUE(Answer("getLeagueData", {{"success", false}}));
    EXPECT_EQ(Shows(), "ItemNoLegion");
    EXPECT_EQ(KeyOf("LabelWarn"), "Network error, please try again");
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemNoLegion/BtnOK"));
    // OK after a network error asks again, so the total rises to 2.
    EXPECT_EQ(Sent("getLeagueData"), 2);
    EXPECT_EQ(Shows(), "ItemLoadingLine");
    ASSERT_TRUE(Answer("getLeagueData", Players(0)));
    EXPECT_EQ(Shows(), "ItemIntroduce");
    engine::DestroyImmediate(win.get());

    // A member whose legion league failed is not told to join a legion.
    me->clan = "c1";
    Open(1);
    ASSERT_TRUE(Answer("getClanLeagueData", {{"success", false}}));
    EXPECT_EQ(KeyOf("LabelWarn"), "Network error, please try again");
    engine::DestroyImmediate(win.get());

    // Without a legion nothing is asked, and OK leads to the legion page.
    me->clan.clear();
    Open(1);
    // Still 1: that request came from the failed window above, and this one sent none.
    EXPECT_EQ(Sent("getClanLeagueData"), 1);
    EXPECT_EQ(KeyOf("LabelWarn"), "You need to join a legion");
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemNoLegion/BtnOK"));
    ui.Frames(1);
    EXPECT_FALSE(win);
    // The only outside call in the whole test. The introduction's reply also carried score and
    // arena, yet no arena refresh was noted for it, unlike for a reply with a chest.
    EXPECT_EQ(seam, (std::vector<std::string>{"page 1"}));
}

// The reply to a claim holds totals, not amounts won: the profile starts with 500 gems and ends
// the first claim with 222.
TEST_F(LeagueModuleTest, ClaimStoresTotals) {
    auto& store = KeelhornFileMgr::Instance();
    Open(0);
    ASSERT_TRUE(Answer("getLeagueData", Players(2, json::array(), 2)));
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemChestOpen/BtnClaim"));
    // 0 names the player's league, the tab that was opened.
    EXPECT_EQ(Last().params.value("leagueType", -1), 0);
    // A refusal leaves the chest to claim again.
    ASSERT_TRUE(Answer("getLeagueReward", {{"success", false}}));
    EXPECT_EQ(Shows(), "ItemChestOpen");
    // The mark set when the chest appeared stays until a claim succeeds, so the reward is still
    // known to be waiting.
    EXPECT_TRUE(store.LoadMyLeagueRefresh());
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemChestOpen/BtnClaim"));
    ASSERT_TRUE(Answer("getLeagueReward", {{"success", true}, {"gold", 111}, {"gem", 222}, {"crystal", 0}}));
    EXPECT_EQ(me->gold, 111);
    EXPECT_EQ(me->gem, 222);
    EXPECT_FALSE(store.LoadMyLeagueRefresh());
    // Gems fly before gold, each once, and the refused claim added nothing.
    EXPECT_EQ(seam, (std::vector<std::string>{"arena 1500 4", "fly gem", "fly gold"}));
    // Opening and the successful claim asked once each; the refusal did not reload.
    EXPECT_EQ(Sent("getLeagueData"), 2);  // reloaded

    // The extra block hidden: the gold still reaches the top bar.
    ASSERT_TRUE(Answer("getLeagueData", Players(2, json::array(), 2)));
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemChestOpen/BtnClaim"));
    // Finds the coin inside the chest content on screen now; each reload makes new content, so it
    // has to be looked up again.
    engine::GameObject* goldIcon = widgets::UIDriver::Find("ItemChestOpen/Extra/SpriteGold");
    ASSERT_TRUE(goldIcon);
    goldIcon->SetActive(false);
    // The chest's arena refresh is already in the list, so clearing it here leaves only what the
    // claim does.
    seam.clear();
    ASSERT_TRUE(Answer("getLeagueReward", {{"success", true}, {"gold", 311}, {"gem", 222}, {"crystal", 0}}));
    EXPECT_EQ(me->gold, 311);
    EXPECT_EQ(seam, (std::vector<std::string>{"fly gem", "fly gold"}));

    // A claim answered after the window went still keeps the totals.
    ASSERT_TRUE(Answer("getLeagueData", Players(2, json::array(), 2)));
    ASSERT_TRUE(ui.Tap("LeagueModule/ItemChestOpen/BtnClaim"));
    // Destroyed with the claim still unanswered: the reply must not touch the window, but the
    // server has already paid.
    engine::DestroyImmediate(win.get());
    ASSERT_TRUE(Answer("getLeagueReward", {{"success", true}, {"gold", 5}, {"gem", 6}, {"crystal", 0}}));
    EXPECT_EQ(me->gold, 5);
    EXPECT_EQ(me->gem, 6);
    // Without a window no coins can fly from it, so the top bar is refreshed directly.
    EXPECT_EQ(seam.back(), "top");
}

// Levels come from the server and from saved data, so values outside the tables must be pulled
// into range before they are used as an index.
TEST_F(LeagueModuleTest, ClampedLevels) {
    Open(0);
    // Seven arenas make 6 the highest level; below 0 becomes 0.
    EXPECT_EQ(LeagueModule::ClampLevel(99), 6);
    EXPECT_EQ(LeagueModule::ClampLevel(-3), 0);
    // Past the end the last entry is paid, and a negative level pays 0.
    EXPECT_EQ(league->GetRewardNum(99), 50);
    EXPECT_EQ(league->GetRewardNum(-1), 0);
    EXPECT_EQ(LeagueModule::RewardAt(nullptr, 2), 0);
    // Emptied after the window opened but before its reply, so the board is filled with no table
    // to read.
    ShipOutsideDB::shipOutside.arenaInfo.clear();
    ShipOutsideDB::shipOutside.myleagueReward.clear();
    // The same level is saved and answered, so this reaches the board and not the level change,
    // even at 40.
    KeelhornFileMgr::Instance().SaveLeagueLv(40);
    ASSERT_TRUE(Answer("getLeagueData", Players(40)));  // no tables: a board with nothing to read, no crash
    EXPECT_EQ(Shows(), "ItemBoard");
    EXPECT_EQ(Text(At("PanelSelf"), "LabelReward"), "x0");
}

// The card is put together by hand, without its template. One card is refilled three times, so
// each layout must also undo what the one before it set.
TEST_F(LeagueModuleTest, MemberCardLayouts) {
    auto* go = engine::GameObject::Create("Mem", &panelGo->transform());
    auto* box = go->AddComponent<LeagueMemBox>();
    auto label = [&](const char* n) { return engine::GameObject::Create(n, &go->transform())->AddComponent<widgets::Label>(); };
    box->nameLabel = label("Name");
    box->regionLabel = label("Second");
    box->posLabel = label("Pos");
    box->scoreLabel = label("Score");
    box->posDrop = engine::GameObject::Create("Drop", &go->transform())->AddComponent<widgets::Sprite>();
    box->regionFlag = engine::GameObject::Create("Flag", &go->transform())->AddComponent<widgets::Sprite>();
    // The record's own id equals its legion id, which makes the card a legion: its touch opens the
    // legion window.
    box->SetBox({1, "c5", "<x>", "c5", "Tide", "DE", 10});  // a legion
    EXPECT_EQ(box->regionLabel->fontSize, 40);
    EXPECT_EQ(box->nameLabel->processedText(), "<x>");
    EXPECT_EQ(box->posDrop->color, widgets::Rgba(255, 176, 9, 255));
    box->procTouchUp(go);
    EXPECT_EQ(mag->GetLastWindowQueue()->type, ClanWindowType::Clan);
    box->SetBox({4, "p7", "[ff0000]N", "", "", "FR", 3});  // a player without a legion
    // With no legion line below, the name takes the large size and sits in the middle.
    EXPECT_EQ(box->nameLabel->fontSize, 40);
    EXPECT_EQ(box->nameLabel->processedText(), "[ff0000]N");
    EXPECT_EQ(box->nameLabel->transform().localPosition().y, 0);
    EXPECT_EQ(box->posDrop->color, widgets::Rgba(128, 128, 128, 255));
    box->procTouchUp(go);
    EXPECT_EQ(mag->GetLastWindowQueue()->type, ClanWindowType::Player);
    box->SetBox({0, "p8", "M", "c1", "Sea", "IT", 3});
    // With a legion to show as well, the name shrinks to 27 and moves up by 15 to make room; the
    // touch still opens the player, whose id differs from the legion's.
    EXPECT_EQ(box->nameLabel->fontSize, 27);
    EXPECT_EQ(box->nameLabel->transform().localPosition().y, 15);
    EXPECT_EQ(box->posDrop->color, widgets::Rgba(128, 128, 128, 255));  // position 0 leaves it
    box->procTouchUp(go);
    EXPECT_EQ(mag->GetLastWindowQueue()->id, "p8");
    box->Reset();
    EXPECT_EQ(box->nameLabel->processedText(), "");
    EXPECT_TRUE(box->id.empty());
    box->procTouchUp(go);  // no id: nothing opens
    EXPECT_EQ(mag->GetLastWindowQueue()->id, "p8");
}

}  // namespace
