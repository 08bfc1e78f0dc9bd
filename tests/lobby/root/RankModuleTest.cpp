// The rank lists on the hall page, against the stand-in lobby server: the
// first page with the pinned own row, paging as the list scrolls to its last
// entry, the restart on a new ranking, the area switch and late replies for
// the other area, refused and lost pages ending their load, the legion list
// with and without a legion, and names shown as plain text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lobby/root/HallPanel.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/BottomMenu.h"
#include "session/OutsiderIOReplies.h"
#include "session/Player.h"
#include "lobby/shop/RankModule.h"
#include "tests/support/RankListRows.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/ClanWindowMag.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

struct Ranks : LobbyFixture {
    RankModule* ranks = nullptr;

    // Entries k .. k + n - 1 of a ranking, as the server sends them.
    static json Entries(int k, int n, const std::string& kind = "players") {
        json list = json::array();
        for (int i = k; i < k + n; ++i) {
            json e{{"id", "e-" + std::to_string(i)}, {"name", "Captain " + std::to_string(i)}, {"region", "DE"},
                   {"score", 90000 - i}, {"lastRank", i % 3 == 0 ? -1 : i % 3 == 1 ? i + 2 : i}};
            if (kind == "players") e.update({{"arena", i % 7}, {"clan", i % 2 ? "c-9" : ""}, {"clanName", i % 2 ? "Tide" : ""}});
            else e["members"] = 10 + i;
            list.push_back(e.dump());
        }
        return list;
    }
    static json Page(int page, int n, const std::string& area = "LOCAL", const std::string& version = "v1",
                     const std::string& kind = "players") {
        return json{{"success", true}, {kind, Entries(page * 20, n, kind)}, {"rank", 4}, {"lastRank", 1},
                    {"region", "BC"}, {"members", 100}, {"score", 777}, {"area", area}, {"pageIdx", page},
                    {"pageSize", 20}, {"listVersion", version}};
    }
    std::string Path() const { return ranks && ranks->selectIndex == RankModule::MENU_LEGIONS ? "listTopClan" : "listTopPlayer"; }

    // The hall's rank tab (2 players, 3 legions) with its first page answered by `first`.
    void OpenRanks(int tab, const json& first, const json& profile = Profile()) {
        OpenLobby(profile);
        Root()->bottomMenu->ForwardMenu(MasterControl::HALL_PANEL);
        ui.Seconds(0.8);
        const std::string path = tab == 2 ? "listTopPlayer" : "listTopClan";
        if (!first.is_null()) Queue(path, first);
        ASSERT_TRUE(ui.Tap("GridTitle/" + std::to_string(tab)));
        ui.Frames(3);
        engine::GameObject* go = widgets::UIDriver::Find("ItemRight/RankModule");
        ranks = go ? go->GetComponent<RankModule>() : nullptr;
        ASSERT_TRUE(ranks);
    }
    int Rows() const { return ranks->wrapRank->transform().childCount(); }
    // The row object showing entry k; null when no row shows it.
    engine::GameObject* RowOf(int k) const {
        for (int r = 0; r < Rows(); ++r)
            if (ranks->wrapRank->ShownAt(r) == k) return &ranks->wrapRank->transform().GetChild(r)->gameObject();
        return nullptr;
    }
    static std::string TextAt(engine::GameObject* go, const char* path) {
        engine::Transform* t = go ? go->transform().Find(path) : nullptr;
        auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "<none>";
    }
    static std::string SpriteAt(engine::GameObject* go, const char* path) {
        engine::Transform* t = go ? (*path ? go->transform().Find(path) : &go->transform()) : nullptr;
        auto* s = t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    bool Loading() const { return ranks->widgetScroll->transform().childCount() > 0; }
    // Drags the list up, as a finger would, until the last entry held is on a row or a page is asked for.
    void ScrollToEnd() {
        const int last = ranks->Entries() - 1, asked = Sent(Path());
        for (int i = 0; i < 12 && !RowOf(last) && Sent(Path()) == asked; ++i) {
            // From the middle of the list's view, where a row always is.
            const auto at = widgets::UIDriver::ScreenPointOf(testing_support::MiddleRow(ranks));
            ASSERT_TRUE(at);
            ui.Drag(*at, *at + engine::Vector2{0, 300}, 6);
            ui.Seconds(0.5);
        }
        ASSERT_TRUE(RowOf(last) || Sent(Path()) > asked);
    }
};

TEST_F(Ranks, TheFirstPageFillsFifteenRowsAndThePinnedOwnRow) {
    OpenRanks(2, Page(0, 20));
    const json body = LastBody("listTopPlayer");
    EXPECT_EQ(body["id"], "p-1");
    EXPECT_EQ(body["area"], "LOCAL");
    EXPECT_EQ(body["pageIdx"], 0);
    EXPECT_EQ(ranks->Entries(), 20);
    EXPECT_EQ(Rows(), RankModule::WRAP_ITEM_NUM);
    EXPECT_FALSE(ranks->isInitLoading);
    EXPECT_TRUE(ranks->canLoadNextPage);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(ranks->listVersion, "v1");
    engine::GameObject* top = RowOf(0)->transform().Find("SpriteBg") ? &RowOf(0)->transform().Find("SpriteBg")->gameObject() : nullptr;
    EXPECT_EQ(TextAt(top, "LabelRank"), "1");
    EXPECT_EQ(SpriteAt(top, "SpriteRank"), "MemFirst");
    EXPECT_EQ(TextAt(top, "ItemNC/LabelName"), "Captain 0");
    EXPECT_EQ(TextAt(top, "ItemNC/LabelClan"), "");  // no legion: the name sits in the middle
    EXPECT_FLOAT_EQ(top->transform().Find("ItemNC/LabelName")->localPosition().y, 0);
    EXPECT_EQ(SpriteAt(top, "ArenaIcon"), "top_arena_0");
    EXPECT_EQ(TextAt(top, "SpriteTrophies/LabelNum"), "90000");
    engine::GameObject* second = &RowOf(1)->transform().Find("SpriteBg")->gameObject();
    EXPECT_EQ(TextAt(second, "ItemNC/LabelClan"), "Tide");
    EXPECT_FLOAT_EQ(second->transform().Find("ItemNC/LabelName")->localPosition().y, 20);
    // The change marker: no previous rank, moved up, the same rank.
    struct Mark {
        int entry;
        const char* sprite;
        const char* number;
        float y;
    } marks[] = {{0, "LeagueDraw", "", 0}, {1, "LeagueUp", "2", 20}, {2, "LeagueDraw", "", 0}};
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.entry);
        engine::GameObject* cell = &RowOf(m.entry)->transform().Find("SpriteBg")->gameObject();
        EXPECT_EQ(SpriteAt(cell, "SpriteUD"), m.sprite);
        EXPECT_EQ(TextAt(cell, "SpriteUD/LabelUD"), m.number);
        EXPECT_FLOAT_EQ(cell->transform().Find("SpriteUD")->localPosition().y, m.y);
    }
    engine::GameObject* fifth = &RowOf(4)->transform().Find("SpriteBg")->gameObject();
    EXPECT_FALSE(fifth->transform().Find("SpriteRank")->gameObject().activeSelf());
    // The pinned row: the reply's rank (0-based) and the player's own record.
    engine::GameObject* self = ranks->selfRank.get();
    EXPECT_TRUE(self->activeSelf());
    EXPECT_EQ(TextAt(self, "LabelRank"), "5");
    EXPECT_EQ(TextAt(self, "ItemNC/LabelName"), "Captain One");
    EXPECT_EQ(SpriteAt(self, "SpriteRegion"), "BC");
    EXPECT_EQ(SpriteAt(self, "SpriteUD"), "LeagueDown");
    EXPECT_EQ(TextAt(self, "SpriteUD/LabelUD"), "3");
    EXPECT_EQ(SpriteAt(self, "ArenaIcon"), "top_arena_2");
    EXPECT_EQ(TextAt(self, "SpriteTrophies/LabelNum"), "500");
}

TEST_F(Ranks, ScrollingToTheLastEntryPagesUntilAShortPageAndANewRankingStartsOver) {
    OpenRanks(2, Page(0, 20));
    Queue("listTopPlayer", Page(1, 20));
    ScrollToEnd();
    ui.Frames(3);
    EXPECT_EQ(LastBody("listTopPlayer")["pageIdx"], 1);
    EXPECT_EQ(ranks->Entries(), 40);
    EXPECT_EQ(Rows(), RankModule::WRAP_ITEM_NUM);  // however long the list
    EXPECT_EQ(ranks->pageIndex, 2);
    // A short page ends the paging.
    Queue("listTopPlayer", Page(2, 7));
    ScrollToEnd();
    ui.Frames(3);
    EXPECT_EQ(ranks->Entries(), 47);
    EXPECT_FALSE(ranks->canLoadNextPage);
    const int asked = Sent("listTopPlayer");
    ScrollToEnd();
    ui.Frames(3);
    EXPECT_EQ(Sent("listTopPlayer"), asked);
    EXPECT_EQ(TextAt(&RowOf(46)->transform().Find("SpriteBg")->gameObject(), "LabelRank"), "47");

    // The server rebuilt its ranking between two pages: the list starts again from the top.
    OpenRanks(2, Page(0, 20));
    Queue("listTopPlayer", Page(1, 20, "LOCAL", "v2"));
    Queue("listTopPlayer", Page(0, 20, "LOCAL", "v2"));
    ScrollToEnd();
    ui.Frames(4);
    EXPECT_EQ(LastBody("listTopPlayer")["pageIdx"], 0);
    EXPECT_EQ(ranks->listVersion, "v2");
    EXPECT_EQ(ranks->Entries(), 20);
    EXPECT_EQ(ranks->pageIndex, 1);
}

TEST_F(Ranks, TheAreaSwitchReloadsAndALateReplyForTheOtherAreaChangesNothing) {
    holdPaths.push_back("listTopPlayer");
    OpenRanks(2, json());
    EXPECT_EQ(LastBody("listTopPlayer")["area"], "LOCAL");
    ASSERT_TRUE(ui.Tap("RankModule/BtnGL"));  // LOCAL's first page is still on its way
    ui.Frames(2);
    EXPECT_EQ(ranks->area, "GLOBAL");
    EXPECT_FLOAT_EQ(ranks->btnGL->transform().Find("SpriteMove")->localPosition().x, -60);
    EXPECT_TRUE(ranks->isInitLoading);
    EXPECT_TRUE(Loading());
    Queue("listTopPlayer", Page(0, 20, "LOCAL"));
    Queue("listTopPlayer", Page(0, 5, "GLOBAL"));
    Release("listTopPlayer");
    ui.Frames(4);
    EXPECT_EQ(LastBody("listTopPlayer")["area"], "GLOBAL");
    EXPECT_EQ(ranks->Entries(), 5);
    EXPECT_EQ(Rows(), 5);
    EXPECT_FALSE(ranks->isInitLoading);
    EXPECT_FALSE(ranks->canLoadNextPage);  // a short first page: nothing follows
    ASSERT_TRUE(ui.Tap("RankModule/BtnGL"));
    ui.Frames(3);
    EXPECT_EQ(ranks->area, "LOCAL");
    EXPECT_FLOAT_EQ(ranks->btnGL->transform().Find("SpriteMove")->localPosition().x, 60);
}

TEST_F(Ranks, ARefusedOrLostPageEndsItsLoadSoTheListCanAskAgain) {
    struct Case {
        const char* what;
        json reply;
        bool saysUnreadable;  // the list itself says the answer could not be read
    } cases[] = {
        {"refused", json{{"success", false}}, false},
        {"lost", json{{"success", true}, {"players", 3}}, false},  // does not convert: the lobby's own tip says so
        // A page that does not name the area asked cannot be placed in either list.
        {"without its area", [] { json p = Page(0, 20); p.erase("area"); return p; }(), true},
        {"naming no area asked", Page(0, 20, std::string(5000, 'K')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        OpenRanks(2, c.reply);
        EXPECT_FALSE(ranks->isInitLoading);
        EXPECT_FALSE(Loading());
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), outsider_replies::kUnreadableText), c.saysUnreadable ? 1 : 0);
        EXPECT_EQ(ranks->Entries(), 0);
        // The area switch asks again.
        Queue("listTopPlayer", Page(0, 20, "GLOBAL"));
        ASSERT_TRUE(ui.Tap("RankModule/BtnGL"));
        ui.Frames(3);
        ASSERT_EQ(ranks->Entries(), 20);
        // A further page that fails frees the paging: the next scroll to the end asks again.
        Queue("listTopPlayer", c.reply);
        ScrollToEnd();
        ui.Frames(3);
        EXPECT_FALSE(ranks->isNextPageLoading);
        EXPECT_EQ(ranks->Entries(), 20);
        const int asked = Sent("listTopPlayer");
        Queue("listTopPlayer", Page(1, 20, "GLOBAL"));
        ranks->wrapRank->Relayout();
        ui.Frames(3);
        EXPECT_EQ(Sent("listTopPlayer"), asked + 1);
        EXPECT_EQ(ranks->Entries(), 40);
    }
}

// A first page that answers another page is asked for again, but not for good: a server that keeps
// doing so ends the load, and the area switch still asks anew.
TEST_F(Ranks, AFirstPageThatKeepsNamingAnotherPageEndsItsLoad) {
    holdPaths.push_back("listTopPlayer");
    OpenRanks(2, json());
    for (int i = 0; i < 10; ++i) Queue("listTopPlayer", Page(1, 20));
    Release("listTopPlayer");
    for (int i = 0; i < 10; ++i) ui.Seconds(0.5);
    const int asked = Sent("listTopPlayer");
    EXPECT_GE(asked, 2);  // asked again
    EXPECT_LE(asked, 4);
    EXPECT_FALSE(ranks->isInitLoading);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(ranks->Entries(), 0);
    EXPECT_EQ(warnings, (std::vector<std::string>{outsider_replies::kUnreadableText}));
    server.replies.erase("listTopPlayer");
    Queue("listTopPlayer", Page(0, 5, "GLOBAL"));
    ASSERT_TRUE(ui.Tap("RankModule/BtnGL"));
    ui.Frames(4);
    EXPECT_EQ(Sent("listTopPlayer"), asked + 1);
    EXPECT_EQ(ranks->Entries(), 5);
}

// Top Players, Top Legions and Top Players again while the lobby is slow: the second ask of the
// player list is dropped as the same request as the first, still waiting for a tab that is gone.
// The open tab keeps its loading line and asks again once the first has gone out.
TEST_F(Ranks, ATabWhoseAskIsDroppedAsADuplicateAsksAgainOnceTheWaitingOneIsSent) {
    holdPaths.push_back("listTopClan");
    OpenRanks(3, json());  // the legion list's ask is on its way and held
    ASSERT_TRUE(ui.Tap("GridTitle/2"));  // waits behind it
    ui.Frames(3);
    ASSERT_TRUE(ui.Tap("GridTitle/3"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Tap("GridTitle/2"));  // the same path still waits: dropped
    ui.Frames(3);
    engine::GameObject* go = widgets::UIDriver::Find("ItemRight/RankModule");
    ranks = go ? go->GetComponent<RankModule>() : nullptr;
    ASSERT_TRUE(ranks);
    ASSERT_EQ(ranks->selectIndex, RankModule::MENU_PLAYERS);
    EXPECT_EQ(Sent("listTopPlayer"), 0);
    ui.Seconds(1.5);
    EXPECT_TRUE(ranks->isInitLoading);
    EXPECT_TRUE(Loading());  // still waiting, with its loading line
    // The lobby answers everything: the first player page goes to the tab that is gone.
    holdPaths.clear();
    Queue("listTopClan", Page(0, 3, "LOCAL", "v1", "clans"));
    Queue("listTopClan", Page(0, 3, "LOCAL", "v1", "clans"));
    Queue("listTopPlayer", Page(0, 20));
    Queue("listTopPlayer", Page(0, 7));
    Release("listTopClan");
    ui.Seconds(2);
    EXPECT_EQ(Sent("listTopPlayer"), 2);
    EXPECT_FALSE(ranks->isInitLoading);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(ranks->Entries(), 7);
    EXPECT_EQ(Rows(), 7);
    EXPECT_TRUE(ranks->selfRank->activeSelf());
    ui.Seconds(2);
    EXPECT_EQ(Sent("listTopPlayer"), 2);  // answered: nothing more is asked
}

TEST_F(Ranks, TheLegionListPinsTheOwnLegionOrTheHintWithoutOne) {
    OpenRanks(3, Page(0, 20, "LOCAL", "v1", "clans"));
    EXPECT_EQ(LastBody("listTopClan")["area"], "LOCAL");
    EXPECT_TRUE(ranks->hintLabel->gameObject().activeSelf());
    EXPECT_FALSE(ranks->legionRank->activeSelf());
    EXPECT_FALSE(ranks->selfRank->activeSelf());
    engine::GameObject* row = &RowOf(2)->transform().Find("SpriteBg")->gameObject();
    EXPECT_EQ(TextAt(row, "ItemNC/LabelClan"), "Captain 2");
    EXPECT_EQ(TextAt(row, "ItemNC/LabelName"), "");
    EXPECT_FALSE(row->transform().Find("ArenaIcon")->gameObject().activeSelf());
    EXPECT_EQ(TextAt(row, "LabelMember"), "Members");
    EXPECT_EQ(TextAt(row, "LabelMemberInfo"), "12 / 100");

    json p = Profile();
    p.update({{"clan", "e-1"}, {"clanName", "Tide"}});
    OpenRanks(3, Page(0, 20, "LOCAL", "v1", "clans"), p);
    EXPECT_FALSE(ranks->hintLabel->gameObject().activeSelf());
    engine::GameObject* own = ranks->legionRank.get();
    EXPECT_TRUE(own->activeSelf());
    EXPECT_EQ(TextAt(own, "ItemNC/LabelClan"), "Tide");
    EXPECT_EQ(own->transform().Find("LabelMemberInfo")->gameObject().GetComponent<widgets::Label>()->text(),
              "[FDE485FF]100 / 100[-]");
    EXPECT_EQ(TextAt(own, "SpriteTrophies/LabelNum"), "777");
    EXPECT_EQ(SpriteAt(&RowOf(1)->transform().Find("SpriteBg")->gameObject(), ""), "Memboxself");
    EXPECT_EQ(SpriteAt(&RowOf(0)->transform().Find("SpriteBg")->gameObject(), ""), "Membox");
}

TEST_F(Ranks, ATapOnARowOpensThatPlayersWindowAndNamesArePlainText) {
    json first = Page(0, 20);
    first["players"][1] = json{{"id", "e-1"}, {"name", "[FF0000]Red[-] [b]x"}, {"clan", "c"}, {"clanName", "[00FF00]"}}.dump();
    OpenRanks(2, first);
    engine::GameObject* cell = &RowOf(1)->transform().Find("SpriteBg")->gameObject();
    EXPECT_EQ(TextAt(cell, "ItemNC/LabelName"), "[FF0000]Red[-] [b]x");
    EXPECT_EQ(TextAt(cell, "ItemNC/LabelClan"), "[00FF00]");
    ClanWindowMag* mag = ClanWindowMag::Get();
    ASSERT_TRUE(mag);
    const auto at = widgets::UIDriver::ScreenPointOf(cell);
    ASSERT_TRUE(at);
    ASSERT_TRUE(ui.Tap(*at));
    ui.Frames(2);
    const WindowMagSlot* top = mag->GetLastWindowQueue();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->type, ClanWindowType::Player);
    EXPECT_EQ(top->id, "e-1");
    EXPECT_NE(sounds.find("ClickBtn"), std::string::npos);
}

TEST(RankMarks, OwnRankTextMembersAndTheChangeMarker) {
    EXPECT_EQ(RankModule::RankText(0), "1");
    EXPECT_EQ(RankModule::RankText(199), "200");
    EXPECT_EQ(RankModule::RankText(200), "200+");
    EXPECT_EQ(RankModule::RankText(-1), "200+");
    EXPECT_EQ(RankModule::MemberText(99), "[FDE485FF]99[-] / 100");
    EXPECT_EQ(RankModule::MemberText(100), "[FDE485FF]100 / 100[-]");
}

}  // namespace
