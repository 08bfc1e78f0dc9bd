// The crew menu against the sandbox lobby: seats kept by the server across a
// new login; a line-up the server refuses changes nothing there and leaves no
// device copy sent again; a deck renamed through the word filter; the free
// and a paid recruit with their reveal; a copy dismissed from its card,
// naming the deck it leaves; a level's free crew dismissed at once.
#include "tests/integration/fleet/FleetLive.h"

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "lobby/fleet/CrewAllotModules.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/CrewRenamePop.h"
#include "widgets/InputField.h"

namespace {

using testing_support::FleetLive;
using json = nlohmann::json;

struct CrewLive : FleetLive {
    void OpenCrew(int tab) {
        CrewModuleMarks::hasOrder = tab;
        OpenShips(ShipPanel::MENU_CREW_INDEX);
        ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("CrewModule") != nullptr; }, 3)) << widgets::UIDriver::Snapshot();
    }
    static CrewAllotModules* Pane() {
        auto* go = widgets::UIDriver::Find("ItemCrewAllot");
        return go ? go->GetComponent<CrewAllotModules>() : nullptr;
    }
    json WorldCrew() { return WorldPlayer()["crew"]; }
    static json Decks(const std::vector<Deck>& decks) {
        json out = json::array();
        for (const Deck& d : decks) out.push_back({{"name", d.name}, {"crews", d.crews}});
        return out;
    }
    static json DeviceDecks() {
        auto saved = KeelhornFileMgr::Instance().LoadCrewDecks<Deck>();
        return saved ? Decks(*saved) : json();
    }
    // The world's decks, the profile's and the device's are the same.
    void DecksAgree() {
        const json theirs = WorldCrew()["decks"];
        EXPECT_EQ(Decks(current->crew.decks), theirs);
        EXPECT_EQ(DeviceDecks(), theirs);
    }
    int Count(const std::string& road) const { return static_cast<int>(std::count(ended.begin(), ended.end(), road)); }
};

TEST_F(CrewLive, SeatsLeftInThePaneAreTheServersAtTheNextLogin) {
    ASSERT_TRUE(Seasoned({{"crew", {{"crew_0_1", 1}, {"crew_1_0", 1}}}}));
    OpenCrew(0);
    ASSERT_TRUE(Pane());
    const int deck = Pane()->selectDeckIndex;
    Press("GridGray/0");
    ui.Frames(1);
    Click("GridSelect/crew_0_1");
    ui.Frames(1);
    Click("GridSelect/crew_1_0");  // the pick walks on to the white seat
    ui.Frames(1);
    const json mine = Decks(current->crew.decks);
    // Leaving the pane for the recruit tab sends the line-up.
    const size_t from = ended.size();
    Press("CrewModule/GridTitle/2");
    ASSERT_TRUE(Settled("deployCrews", from));
    EXPECT_EQ(WorldCrew()["decks"], mine);
    const json& seats = mine[static_cast<size_t>(deck)]["crews"];
    EXPECT_NE(std::find(seats.begin(), seats.end(), "crew_0_1"), seats.end()) << seats;
    EXPECT_NE(std::find(seats.begin(), seats.end(), "crew_1_0"), seats.end()) << seats;
    // A new login finds them; the login's comparison sends nothing.
    ASSERT_TRUE(Enter(device));
    EXPECT_EQ(Decks(current->crew.decks), mine);
    const int sent = Count("recv deployCrews");
    current->AutoSaveCrewDecks(false, true);
    Run(0.5);
    EXPECT_EQ(Count("recv deployCrews"), sent);
}

TEST_F(CrewLive, ARefusedLineUpChangesNothingOnTheServerAndIsNotSentAgain) {
    ASSERT_TRUE(Seasoned({{"crew", {{"crew_0_1", 1}}}}));
    OpenCrew(0);
    const json before = WorldCrew();
    Press("GridGray/0");
    ui.Frames(1);
    Click("GridSelect/crew_0_1");
    ui.Frames(1);
    // The copy goes on another device meanwhile: the seat names a crew no longer owned.
    ASSERT_TRUE(Ask("destroyCrew", {{"crewIds", {{"crew_0_1", 1}}}}).value("success", false));
    size_t from = ended.size();
    Press("CrewModule/GridTitle/2");
    ASSERT_TRUE(Settled("deployCrews", from));
    EXPECT_EQ(WorldCrew(), before);
    DecksAgree();
    // The next login's comparison sends nothing; leaving the pane again sends
    // the server's own line-up, never the refused seat.
    const int sent = Count("recv deployCrews");
    current->AutoSaveCrewDecks(false, true);
    Run(0.5);
    EXPECT_EQ(Count("recv deployCrews"), sent);
    Press("CrewModule/GridTitle/0");
    ui.Frames(2);
    Press("CrewModule/GridTitle/2");
    Run(0.8);
    int deploys = 0;
    for (const json& r : sandbox->Control("requests", json::object(), "GET")) {
        if (r.value("path", "") != "deployCrews") continue;
        if (++deploys == 1) EXPECT_NE(r.value("body", "").find("crew_0_1"), std::string::npos) << r.dump();  // the refused one
        else EXPECT_EQ(r.value("body", "").find("crew_0_1"), std::string::npos) << r.dump();
    }
    EXPECT_GE(deploys, 1);
    EXPECT_EQ(WorldCrew(), before);
    DecksAgree();
}

TEST_F(CrewLive, ADeckRenamedWithAFilteredWordGoesOutStarred) {
    ASSERT_TRUE(Seasoned({{"crew", {{"crew_0_1", 1}}}}));
    OpenCrew(0);
    TextTool::Instance().SetFilter(false);
    current->wordsFilter = true;
    Tap("ItemCrewAllot/BtnSelect");
    Press("DeckList/GridDeck/0/BtnEdit");
    ui.Frames(1);
    auto* go = widgets::UIDriver::Find("PopCrewRename");
    ASSERT_TRUE(go);
    go->GetComponent<CrewRenamePop>()->labelInput->SetValue(" badword ");
    const size_t from = ended.size();
    Tap("PopCrewRename/BtnConfirm");
    ASSERT_TRUE(Settled("renameDeck", from));
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewRename"));
    const std::string name = WorldCrew()["decks"][0]["name"];
    EXPECT_EQ(name, "*******");
    EXPECT_EQ(current->crew.decks[0].name, name);
    if (!widgets::UIDriver::Find("DeckList/GridDeck/0/LabelName")) Tap("ItemCrewAllot/BtnSelect");
    EXPECT_EQ(Text("DeckList/GridDeck/0/LabelName"), name);
}

TEST_F(CrewLive, TheFreeAndAPaidRecruitAreRevealedAndOwned) {
    ASSERT_TRUE(Seasoned({{"crew", {{"crew_0_1", 1}}}, {"gold", 5000}}));
    OpenCrew(2);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemCrewGain"));
    EXPECT_EQ(Text("GridOpen/2/LabelGG"), "Free");
    struct Case {
        int offer;
        bool free;
    } cases[] = {{2, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        const int gold = current->gold, gem = current->gem;
        const size_t from = ended.size();
        Tap("GridOpen/" + std::to_string(c.offer) + "/BtnOpen");
        ASSERT_TRUE(Settled("buyCrew", from));
        ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopCrewReward") != nullptr; }, 3));
        Run(1.2);
        EXPECT_EQ(Text("PopCrewReward/LabelTitle"), "Crew recruited");
        EXPECT_TRUE(widgets::UIDriver::Find("GridReward/0"));
        const json w = WorldPlayer();
        EXPECT_EQ(json(current->GetCrewDic()), w["item"]["crew"]);
        EXPECT_EQ(current->gold, w["gold"].get<int>());
        EXPECT_EQ(current->gem, w["gem"].get<int>());
        if (c.free) {
            EXPECT_EQ(current->gold, gold);
            EXPECT_EQ(current->gem, gem);
        } else {
            EXPECT_LT(current->gold, gold);
        }
        EXPECT_TRUE(TopBarAgrees());
        Tap("PopCrewReward/BtnConfirm");
        EXPECT_TRUE(Pump([] { return widgets::UIDriver::Find("PopCrewReward") == nullptr; }, 2));
    }
    EXPECT_NE(Text("GridOpen/2/LabelGG"), "Free");  // the next free one is a day away
}

TEST_F(CrewLive, DismissingACopyNamesTheDeckItLeavesAndALevelsFreeCrewGoAtOnce) {
    ASSERT_TRUE(Seasoned({{"crew", {{"crew_0_1", 1}, {"crew_1_1", 2}, {"crew_2_0", 1}}}}));
    // A named deck holding the one copy of crew_0_1, set up as another device would.
    ASSERT_TRUE(Ask("renameDeck", {{"deckIdx", 0}, {"name", "Van"}}).value("success", false));
    json decks = WorldCrew()["decks"];
    decks[0]["crews"][0] = "crew_0_1";
    ASSERT_TRUE(Ask("deployCrews", {{"decks", decks}}).value("success", false));
    ASSERT_TRUE(Enter(device));
    KeelhornFileMgr::Instance().SaveCrewDecks(current->crew.decks);
    OpenCrew(1);
    Click("GridArchives/crew_0_1");
    ui.Frames(1);
    Tap("PopCrewDeal/Bg/BtnSell");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewConfirm"));
    EXPECT_NE(Text("PopCrewConfirm/Bg/LabelContent").find("Van"), std::string::npos) << Text("PopCrewConfirm/Bg/LabelContent");
    const int dust = current->dust;
    size_t from = ended.size();
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    // The returned dust flies from the portrait to the dust icon before the top bar counts up to it.
    bool flew = false;
    EXPECT_TRUE(Pump([&] {
        flew = flew || widgets::UIDriver::Find("RevRes/DebirsItem") != nullptr;
        return current->dust > dust && Text("MenuDebirs/LabelNum") == GameConfig::ConvertNumberToSpecialFormat(current->dust);
    }, 8)) << Text("MenuDebirs/LabelNum");
    EXPECT_TRUE(flew);
    ASSERT_TRUE(Settled("destroyCrew", from));
    json w = WorldPlayer();
    EXPECT_FALSE(w["item"]["crew"].contains("crew_0_1"));
    EXPECT_EQ(w["crew"]["decks"][0]["crews"][0], "");
    EXPECT_GT(current->dust, dust);
    EXPECT_EQ(current->dust, w["dust"].get<int>());
    DecksAgree();
    // Closing the card; the level-2 crew (two crew_1_1) go together, the level-1 one stays.
    if (widgets::UIDriver::Find("PopCrewDeal/Bg/BtnClose")) Tap("PopCrewDeal/Bg/BtnClose");
    Run(0.3);
    Tap("ItemCrewArchives/BtnBatchSale");
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopCrewBatch") != nullptr; }, 2));
    Click("GridLevel/1/SpriteBg");
    EXPECT_EQ(Text("GridLevel/1/LabelQuantity"), "x2");
    from = ended.size();
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    ASSERT_TRUE(Settled("destroyCrew", from));
    w = WorldPlayer();
    EXPECT_FALSE(w["item"]["crew"].contains("crew_1_1"));
    EXPECT_EQ(w["item"]["crew"].value("crew_2_0", 0), 1);
    EXPECT_EQ(json(current->GetCrewDic()), w["item"]["crew"]);
    EXPECT_EQ(current->dust, w["dust"].get<int>());
    EXPECT_EQ(Text("GridArchives/crew_1_1/LabelObtained"), "X0");
}

}  // namespace
