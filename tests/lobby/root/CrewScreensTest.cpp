// The crew menu on the ship page: its tabs, the allotment pane's seats, deck
// choice, summary, seat editing and saving, deck renaming, and recruiting
// with its reveal, against the stand-in lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/CrewDB.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "core/TextTool.h"
#include "engine/Input.h"
#include "lobby/fleet/CrewAllotModules.h"
#include "lobby/fleet/CrewGainModules.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/CrewRenamePop.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "session/Player.h"
#include "lobby/shop/NotEnoughPop.h"
#include "platform/AnalyticsReport.h"
#include "platform/host/HostServices.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/ScreenCheck.h"
#include "widgets/EventTrigger.h"
#include "widgets/InputField.h"

namespace {

struct CrewScreens : LobbyFixture {
    void SetUp() override {
        LobbyFixture::SetUp();
        ASSERT_TRUE(CrewDB::Init());
    }
    // Two decks of four open seats (colours 0 1 2 0), the current ship on deck 1.
    static json Crewed() {
        json p = Profile();
        p["dust"] = 7;
        p["item"] = {{"crew", {{"crew_0_0", 1}, {"crew_0_1", 2}, {"crew_1_0", 1}, {"crew_0_3", 1}}}};
        p["crew"] = {{"current", 4},
                     {"caption", {{"level", 4}, {"exp", 1200}}},
                     {"decks", {{{"name", ""}, {"crews", {"crew_0_0", "", "", ""}}},
                                {{"name", ""}, {"crews", {"", "", "", ""}}}}},
                     {"rate", {3, 9}}};
        p["dock"]["ships"][1]["deckIdx"] = 1;
        p["daily"]["crewTs"] = 1'800'000'000 + 3600;
        return p;
    }
    // Dust to spare and these crews owned, no seat taken.
    static json Unseated(const json& crews) {
        json p = Crewed();
        p["dust"] = 5000;
        p["item"]["crew"] = crews;
        p["crew"]["decks"][0]["crews"] = {"", "", "", ""};
        p["crew"]["decks"][1]["crews"] = {"", "", "", ""};
        return p;
    }
    void OpenCrew(const json& p = Crewed(), int tab = -1) {
        OpenLobby(p);
        CrewModuleMarks::hasOrder = tab;
        ShipPanelMarks::hasMenuOrder = ShipPanel::MENU_CREW_INDEX;
        Root()->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
        ui.Seconds(0.8);
        ASSERT_TRUE(Menu()) << widgets::UIDriver::Snapshot();
    }
    static CrewModule* Menu() {
        auto* go = widgets::UIDriver::Find("CrewModule");
        return go ? go->GetComponent<CrewModule>() : nullptr;
    }
    static CrewAllotModules* Pane() {
        auto* go = widgets::UIDriver::Find("ItemCrewAllot");
        return go ? go->GetComponent<CrewAllotModules>() : nullptr;
    }
    static std::string Sprite(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* s = go ? go->GetComponent<widgets::Sprite>() : nullptr;
        return s ? s->spriteName : "<none>";
    }
    static void Press(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        ASSERT_TRUE(go) << path << "\n" << widgets::UIDriver::Snapshot();
        for (auto& a : widgets::EventTrigger::Get(go)->onPress) a();
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(ui.Tap(path)) << path << "\n" << widgets::UIDriver::Snapshot();
        ui.Frames(1);
    }
    static void Click(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        ASSERT_TRUE(go) << path;
        for (auto& a : widgets::EventTrigger::Get(go)->onClick) a();
    }
    // The names of the pick list's entries, in order, with their counts.
    static std::vector<std::string> Entries(const std::string& list) {
        std::vector<std::string> out;
        auto* grid = widgets::UIDriver::Find(list + "/ScrollSelect/GridSelect");
        for (int i = 0; grid && i < grid->transform().childCount(); ++i) {
            engine::Transform* e = grid->transform().GetChild(i);
            if (!e->gameObject().activeSelf() || e->gameObject().destroyPending()) continue;
            auto* l = e->Find("LabelObtained")->gameObject().GetComponent<widgets::Label>();
            out.push_back(e->gameObject().name + " " + l->processedText());
        }
        return out;
    }
    void Key() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    }
};

TEST_F(CrewScreens, TheMenuOpensOnItsOrderedTabOnceAndMarksAFreeRecruit) {
    OpenCrew(Crewed(), 1);
    EXPECT_EQ(Menu()->index, CrewModule::menuArchivesIndex);
    EXPECT_EQ(CrewModuleMarks::hasOrder, -1);
    EXPECT_TRUE(widgets::UIDriver::Find("ItemCrewArchives"));
    EXPECT_EQ(LabelText("GridTitle/2/LabelTitleName"), "Crew Recruit");
    EXPECT_EQ(Sprite("CrewModule/GridTitle/1"), "crew_btn_p");
    EXPECT_FALSE(Shown("CrewModule/GridTitle/2/SpriteMark"));
    // The timer runs out: the mark follows on the tick's handling of a crew change, not by itself.
    now += 3600;
    ui.Seconds(1.2);
    EXPECT_FALSE(Shown("CrewModule/GridTitle/2/SpriteMark"));
    CrewModuleMarks::needRefreshMark = true;
    ui.Seconds(1.2);
    EXPECT_TRUE(Shown("CrewModule/GridTitle/2/SpriteMark"));
    Press("CrewModule/GridTitle/0");
    ui.Frames(1);
    EXPECT_TRUE(Pane());
}

TEST_F(CrewScreens, ThePaneShowsTheCurrentShipsDeckItsSeatsAndTheNextSeat) {
    OpenCrew();
    CrewAllotModules* pane = Pane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->selectDeckIndex, 1);
    EXPECT_EQ(LabelText("ItemCrewAllot/BtnSelect/LabelBN"), "2");
    EXPECT_FALSE(Shown("ItemCrewAllot/DeckList"));
    Tap("ItemCrewAllot/BtnSelect");
    ASSERT_TRUE(pane->decksHasShow);
    EXPECT_EQ(Sprite("DeckList/GridDeck/1"), "choose_btn_p");
    EXPECT_EQ(Sprite("DeckList/GridDeck/0"), "choose_btn_n");
    // Seats 0-3 open (gray 0, white 0, blue 0, gray 1); seat 4 (white 1) opens at level 5.
    EXPECT_EQ(Sprite("GridGray/0"), "crew_icon_bg_gray");
    EXPECT_EQ(Sprite("GridWhite/1"), "crew_icon_bg_blue");
    EXPECT_EQ(LabelText("GridWhite/1/LabelNextLevel"), "Lv.5");
    EXPECT_EQ(LabelText("GridWhite/1/LabelOpen"), "OPEN");
    EXPECT_EQ(Sprite("GridGray/2"), "sailor_gray_lock");
    EXPECT_EQ(Sprite("GridBlue/9"), "sailor_blue_lock");
    // Another deck: its seats and its summary, no marker left.
    Press("DeckList/GridDeck/0");
    ui.Frames(1);
    EXPECT_EQ(pane->selectDeckIndex, 0);
    EXPECT_TRUE(Shown("GridGray/0/icon"));
    EXPECT_EQ(LabelText("GridValue/0/LabelValue"), "+4");  // gun reload 2, twice
    EXPECT_EQ(LabelText("GridValue/4/LabelValue"), "+2");
    EXPECT_EQ(LabelText("ItemMenu/LabelPR"), "+6");
    EXPECT_EQ(pane->spriteSelect->transform().localScale().x, 0);
    EXPECT_EQ(player->dock.ShipAt(1)->deckIdx, 1);  // the ship keeps its deck
}


// A captain at the top level has no further level: the seat after his last
// open one stays locked, announcing no level that never comes.
TEST_F(CrewScreens, ATopLevelCaptainIsPromisedNoFurtherSeat) {
    const auto& exp = ShipOutsideDB::shipOutside.crewExp;
    const auto& order = ShipOutsideDB::shipOutside.crewColorOrder;
    const int top = static_cast<int>(exp.size());
    ASSERT_GT(top, 0);
    ASSERT_LT(static_cast<size_t>(top), order.size());
    json p = Crewed();
    p["crew"]["caption"] = {{"level", top}, {"exp", exp.back()}};
    for (auto& d : p["crew"]["decks"]) d["crews"] = json::array();
    for (auto& d : p["crew"]["decks"])
        for (int i = 0; i < top; ++i) d["crews"].push_back("");
    OpenCrew(p);
    ASSERT_TRUE(Pane());
    const int c = order[static_cast<size_t>(top)];
    const int k = static_cast<int>(std::count(order.begin(), order.begin() + top, c));
    const std::string cell = std::string(c == 0 ? "GridGray/" : c == 1 ? "GridWhite/" : "GridBlue/") + std::to_string(k);
    EXPECT_EQ(LabelText(cell + "/LabelNextLevel"), "");
    EXPECT_EQ(LabelText(cell + "/LabelOpen"), "");
    EXPECT_NE(Sprite(cell).find("_lock"), std::string::npos) << Sprite(cell);
}
TEST_F(CrewScreens, ALockedSeatDoesNothingAndAnEmptySeatOffersTheFreeCopiesInOrder) {
    OpenCrew();
    Press("GridGray/2");
    ui.Frames(1);
    EXPECT_EQ(sounds.find("ClickBtn"), std::string::npos);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemAllotSelect"));
    Press("GridGray/0");
    ui.Frames(1);
    // Higher level first; copies in other decks do not count.
    EXPECT_EQ(Entries("ItemAllotSelect"), (std::vector<std::string>{"crew_0_3 X1", "crew_0_1 X2", "crew_0_0 X1"}));
    EXPECT_FALSE(Shown("ItemAllotSelect/LabelWarn"));
    Click("GridSelect/crew_0_1");
    ui.Frames(1);
    // The seat is written through to the profile and the device at once.
    EXPECT_EQ(player->crew.decks[1].crews[0], "crew_0_1");
    auto saved = KeelhornFileMgr::Instance().LoadCrewDecks<Deck>();
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[1].crews[0], "crew_0_1");
    EXPECT_TRUE(CrewModuleMarks::needRefreshMark);
    // Gray seat 1 is empty still: the list stays with one copy fewer.
    EXPECT_EQ(Pane()->selectOrderIndex, 1);
    EXPECT_EQ(Entries("ItemAllotSelect"), (std::vector<std::string>{"crew_0_3 X1", "crew_0_1 X1", "crew_0_0 X1"}));
    Click("GridSelect/crew_0_1");
    ui.Frames(1);
    // No gray seat left: the first empty white seat and white crews.
    EXPECT_EQ(Pane()->selectOrderIndex, 0);
    EXPECT_EQ(Entries("ItemAllotSelect"), (std::vector<std::string>{"crew_1_0 X1"}));
    Click("GridSelect/crew_1_0");
    ui.Frames(1);
    // The blue seat has nobody to offer.
    EXPECT_TRUE(Shown("ItemAllotSelect/LabelWarn"));
    EXPECT_EQ(LabelText("ItemAllotSelect/LabelWarn"), "No crew to allocate");
    // Leaving the pane sends the device's decks.
    Press("CrewModule/GridTitle/2");
    ui.Frames(2);
    ASSERT_EQ(Sent("deployCrews"), 1);
    EXPECT_NE(LastBody("deployCrews").dump().find("crew_1_0"), std::string::npos);
}

TEST_F(CrewScreens, ARefusedLineUpLeavesNoDeviceCopyThatIsSentAgain) {
    OpenCrew();
    Press("GridGray/0");
    ui.Frames(1);
    Click("GridSelect/crew_0_1");
    ui.Frames(1);
    // The lobby refuses the line-up and sends its own crew.
    json theirs = Crewed()["crew"];
    Queue("deployCrews", {{"success", false}, {"crew", theirs}});
    Press("CrewModule/GridTitle/2");
    ui.Frames(2);
    ASSERT_EQ(Sent("deployCrews"), 1);
    EXPECT_EQ(player->crew.decks[1].crews[0], "");
    auto saved = KeelhornFileMgr::Instance().LoadCrewDecks<Deck>();
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[1].crews[0], "");
    // The next login finds the device's copy the same as the server's: nothing is sent.
    player->AutoSaveCrewDecks(false, true);
    ui.Frames(2);
    EXPECT_EQ(Sent("deployCrews"), 1);
    // A copy that differs at login is sent, and the server's answer kept.
    json edited = theirs;
    edited["decks"][1]["crews"][0] = "crew_0_0";
    Queue("deployCrews", {{"success", true}, {"crew", edited}});
    std::vector<Deck> mine = player->crew.decks;
    mine[1].crews[0] = "crew_0_0";
    KeelhornFileMgr::Instance().SaveCrewDecks(mine);
    player->AutoSaveCrewDecks(false, true);
    ui.Frames(2);
    EXPECT_EQ(Sent("deployCrews"), 2);
    EXPECT_EQ(player->crew.decks[1].crews[0], "crew_0_0");
}

TEST_F(CrewScreens, AnOccupiedSeatIsDismissedOrReplacedAndTheBackKeyClosesTheReplacement) {
    json p = Crewed();
    p["dock"]["ships"][1]["deckIdx"] = 0;
    OpenCrew(p);
    Press("GridGray/0");
    ui.Frames(1);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemAllotChange"));
    EXPECT_EQ(LabelText("ItemAllotChange/ItemArchives/ItemAllotDetail/own"), "X1");
    Tap("ItemAllotChange/BtnChange");
    ASSERT_TRUE(Pane()->isShowRepalce);
    // The seated crew is never offered.
    EXPECT_EQ(Entries("ItemAllotReplaceSelect"), (std::vector<std::string>{"crew_0_3 X1", "crew_0_1 X2"}));
    EXPECT_FALSE(Shown("ItemAllotReplaceSelect/BtnReplace"));
    Key();
    EXPECT_FALSE(Pane()->isShowRepalce);
    EXPECT_EQ(Pane()->transform().localScale().x, 1);
    Press("GridGray/0");
    ui.Frames(1);
    Tap("ItemAllotChange/BtnChange");
    Click("GridSelect/crew_0_3");
    EXPECT_TRUE(Shown("ItemAllotReplaceSelect/BtnReplace"));
    Tap("ItemAllotReplaceSelect/BtnReplace");
    EXPECT_EQ(player->crew.decks[0].crews[0], "crew_0_3");
    // Dismiss empties the seat (the crew stays owned) and offers it again.
    Press("GridGray/0");
    ui.Frames(1);
    Tap("ItemAllotChange/BtnUnload");
    EXPECT_EQ(player->crew.decks[0].crews[0], "");
    EXPECT_EQ(Entries("ItemAllotSelect").front(), "crew_0_3 X1");
}

// The seat panel and the replacement screen as the player reads them: the
// chosen seat's level over its marker, each bonus on its own row, the
// replacement's backdrop over the whole screen under its cards, the empty
// slot's prompt over its picture, the chosen candidate's texts over its marker;
// both columns of candidates inside their list.
TEST_F(CrewScreens, TheSeatPanelAndTheReplacementLayOutTheirCardsClean) {
    json p = Crewed();
    p["item"]["crew"]["crew_0_2"] = 1;  // two bonuses whose names are the longest
    p["crew"]["decks"][0]["crews"][0] = "crew_0_2";
    p["dock"]["ships"][1]["deckIdx"] = 0;
    OpenCrew(p);
    auto findings = [] {
        std::string out;
        for (const auto& f : CheckGameScreen())
            if (f.path.find("ItemContent") != std::string::npos) out += f.Line() + "\n";
        return out;
    };
    Press("GridGray/0");
    ui.Frames(2);
    EXPECT_EQ(findings(), "");
    Tap("ItemAllotChange/BtnChange");
    ui.Frames(2);
    EXPECT_EQ(findings(), "");
    Click("GridSelect/crew_0_3");
    ui.Frames(2);
    EXPECT_EQ(findings(), "");
    // Both columns of candidates stand inside their list, in the replacement and in the pick list.
    auto seenWhole = [](const std::string& list) {
        std::string out;
        auto* grid = widgets::UIDriver::Find(list + "/ScrollSelect/GridSelect");
        for (int i = 0; grid && i < grid->transform().childCount(); ++i) {
            engine::GameObject& e = grid->transform().GetChild(i)->gameObject();
            if (!e.activeSelf() || e.destroyPending()) continue;
            if (widgets::UIDriver::SeenOf(e.GetComponent<widgets::Sprite>()) != widgets::UIDriver::Seen::Whole)
                out += e.name + " ";
        }
        return out;
    };
    EXPECT_EQ(Entries("ItemAllotReplaceSelect").size(), 3u);
    EXPECT_EQ(seenWhole("ItemAllotReplaceSelect"), "");
    Key();
    Press("GridGray/0");
    ui.Frames(1);
    Tap("ItemAllotChange/BtnUnload");
    ui.Frames(2);
    EXPECT_EQ(Entries("ItemAllotSelect").size(), 4u);
    EXPECT_EQ(seenWhole("ItemAllotSelect"), "");
}

// On a phone wider than the reference shape, or a 4:3 tablet, the replacement
// screen's dark background still covers the whole screen: the page behind is
// dimmed edge to edge, no text of it shows half under the background's edge.
template <int W, int H>
struct CrewScreensOn : CrewScreens {
    void SetUp() override {
        settings.screenWidth = W;
        settings.screenHeight = H;
        CrewScreens::SetUp();
    }
    // The findings the replacement screen has a part in, once it is open.
    std::string ReplacementFindings() {
        json p = Crewed();
        p["dock"]["ships"][1]["deckIdx"] = 0;  // crew_0_0 on the first seat
        OpenCrew(p);
        Press("GridGray/0");
        ui.Frames(1);
        Tap("ItemAllotChange/BtnChange");
        ui.Frames(2);
        if (!widgets::UIDriver::Find("ItemAllotReplace")) return "no replacement screen";
        std::string out;
        for (const auto& f : CheckGameScreen())
            if (f.Line().find("ItemAllotReplace") != std::string::npos) out += f.Line() + "\n";
        return out;
    }
};
using CrewScreensWide = CrewScreensOn<2340, 1080>;
using CrewScreensTablet = CrewScreensOn<2048, 1536>;

TEST_F(CrewScreensWide, TheReplacementCoversTheWholeScreen) { EXPECT_EQ(ReplacementFindings(), ""); }
TEST_F(CrewScreensTablet, TheReplacementCoversTheWholeScreen) { EXPECT_EQ(ReplacementFindings(), ""); }

TEST_F(CrewScreens, RemoveAllAsksFirstAndEmptiesEverySeat) {
    json p = Crewed();
    p["dock"]["ships"][1]["deckIdx"] = 0;
    OpenCrew(p);
    Tap("ItemCrewAllot/BtnUnloadAll");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewConfirm/Bg/BtnConfirm"));
    EXPECT_EQ(player->crew.decks[0].crews[0], "crew_0_0");
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(player->crew.decks[0].crews, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(LabelText("ItemMenu/LabelPR"), "+0");
}

TEST_F(CrewScreens, RenamingFiltersTrimsAndShowsTheNameAsPlainText) {
    OpenCrew();
    TextTool::Instance().SetFilter(false);
    player->wordsFilter = true;
    Tap("ItemCrewAllot/BtnSelect");
    Press("DeckList/GridDeck/0/BtnEdit");
    ui.Frames(1);
    auto* go = widgets::UIDriver::Find("PopCrewRename");
    ASSERT_TRUE(go);
    auto* input = go->GetComponent<CrewRenamePop>()->labelInput.get();
    input->SetValue("   ");
    EXPECT_EQ(LabelText("PopCrewRename/LabelWarn"), "Name contains illegal characters.");
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewRename/BtnConfirm")->GetComponent<widgets::BoxCollider>()->enabled());
    // Refused: the pop-up stays with the typed name.
    input->SetValue("  Sea Dogs ");
    EXPECT_EQ(LabelText("PopCrewRename/LabelWarn"), "");
    Queue("renameDeck", {{"success", false}});
    go->GetComponent<CrewRenamePop>()->Confirm();
    ui.Frames(2);
    EXPECT_EQ(LastBody("renameDeck")["name"], "Sea Dogs");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewRename"));
    EXPECT_EQ(input->value(), "  Sea Dogs ");
    // The server's name is taken as it stands; markup in it is shown, not applied.
    Queue("renameDeck", {{"success", true}, {"deckIdx", 0}, {"name", "[ff0000]Sea"}});
    go->GetComponent<CrewRenamePop>()->Confirm();
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewRename"));
    EXPECT_EQ(player->crew.decks[0].name, "[ff0000]Sea");
    EXPECT_EQ(LabelText("DeckList/GridDeck/0/LabelName"), "[ff0000]Sea");
    // A listed word goes out as stars; an empty name is never sent.
    Press("DeckList/GridDeck/1/BtnEdit");
    ui.Frames(1);
    go = widgets::UIDriver::Find("PopCrewRename");
    go->GetComponent<CrewRenamePop>()->labelInput->SetValue(" badword ");
    go->GetComponent<CrewRenamePop>()->Confirm();
    ui.Frames(1);
    EXPECT_EQ(LastBody("renameDeck")["name"], "*******");
    EXPECT_EQ(LastBody("renameDeck")["deckIdx"], 1);
    const int sent = Sent("renameDeck");
    go->GetComponent<CrewRenamePop>()->Close();
    ui.Frames(1);
    Press("DeckList/GridDeck/1/BtnEdit");
    ui.Frames(1);
    widgets::UIDriver::Find("PopCrewRename")->GetComponent<CrewRenamePop>()->Confirm();
    ui.Frames(1);
    EXPECT_EQ(Sent("renameDeck"), sent);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewRename"));
}

TEST_F(CrewScreens, RecruitingPricesOffersCountsGuaranteesAndRevealsTheCrews) {
    OpenCrew(Crewed(), 2);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemCrewGain"));
    language["{0}~{1} level"] = "{0}~{1} level";
    EXPECT_EQ(LabelText("GridOpen/0/LabelDesc"), "Buy again 2 times, must get 2~4 level crew");
    EXPECT_EQ(LabelText("GridOpen/2/LabelDesc"), "Buy again 1 times, must get 4~5 level crew");
    EXPECT_EQ(LabelText("ItemCrewGain/GoldNum"), "7");
    EXPECT_TRUE(Shown("GridOpen/2/ItemFree"));
    EXPECT_EQ(LabelText("GridOpen/2/LabelGG"), "60");
    // A gold offer short of gold: the shortage pop-up with the missing gold, nothing bought.
    player->gold = 300;
    Tap("GridOpen/0/BtnOpen");
    EXPECT_EQ(Sent("buyCrew"), 0);
    auto shortage = [] {
        auto* go = widgets::UIDriver::Find("PopNotEnough");
        return go ? go->GetComponent<NotEnoughPop>() : nullptr;
    };
    ASSERT_TRUE(shortage());
    EXPECT_EQ(shortage()->which, 4);
    EXPECT_EQ(shortage()->gem, GameConfig::GetGoldToGem(700));  // the missing gold, in diamonds
    Key();
    ASSERT_FALSE(shortage());
    // Diamonds short and the timer running: the diamond shortage.
    player->gem = 10;
    Tap("GridOpen/2/BtnOpen");
    EXPECT_EQ(Sent("buyCrew"), 0);
    ASSERT_TRUE(shortage());
    EXPECT_EQ(shortage()->which, 3);
    Key();
    // The timer runs out while the pane is open: within a second it reads "Free",
    // in the player's language (the price label itself does not translate).
    language["Free"] = "免费";
    now += 3600;
    ui.Seconds(1.1);
    EXPECT_FALSE(Shown("GridOpen/2/ItemFree"));
    EXPECT_EQ(LabelText("GridOpen/2/LabelGG"), "免费");
    EXPECT_TRUE(Shown("GridOpen/2/BtnOpen/SpriteMark"));
    json crew = Crewed()["crew"];
    crew["rate"] = {3, 10};
    Queue("buyCrew", {{"success", true}, {"gold", 300}, {"gem", 10}, {"crew", crew},
                      {"item", {{"crew", {{"crew_0_0", 1}, {"crew_2_3", 1}}}}},
                      {"crewContent", {"crew_2_3", "crew_0_0", "crew_1_2", "crew_0_1", "crew_0_2"}}});
    struct Reporting {
        Reporting() {
            AnalyticsReport::enable = true;
            GameConfig::REPORT_ID = "0123456789ABCDEF0123456789ABCDEF";
            HostServices::Current().calls.clear();
        }
        ~Reporting() {
            AnalyticsReport::enable = false;
            GameConfig::REPORT_ID.clear();
        }
    } reporting;
    Tap("GridOpen/2/BtnOpen");
    ui.Frames(2);
    ASSERT_EQ(Sent("buyCrew"), 1);
    EXPECT_EQ(LastBody("buyCrew")["crewIdx"], 2);
    // The purchase is reported with the balances the reply left and the offer's index.
    int reported = 0;
    for (const ServiceCall& c : HostServices::Current().Of("analytics")) {
        if (c.op != "event" || c.args.empty() || c.args[0] != "player_buy_crew_status") continue;
        ++reported;
        const auto has = [&](const char* k, const std::string& v) {
            return std::find(c.params.begin(), c.params.end(), std::make_pair(std::string(k), v)) != c.params.end();
        };
        EXPECT_TRUE(has("player_crew_id", "2"));
        EXPECT_TRUE(has("player_buy_success", "1"));
        EXPECT_TRUE(has("player_gold", "300"));
    }
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(LabelText("GridOpen/2/LabelDesc"), "Buy again 5 times, must get 4~5 level crew");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewReward"));
    ui.Seconds(1.2);
    EXPECT_EQ(LabelText("PopCrewReward/LabelTitle"), "Crew recruited");
    // Five keys, four slots; a crew shown at level 4 or more is marked.
    EXPECT_TRUE(Shown("GridReward/3"));
    EXPECT_TRUE(Shown("GridReward/0/hight"));
    EXPECT_FALSE(Shown("GridReward/1/hight"));
    EXPECT_EQ(LabelText("GridReward/0/LabelName"), "Wren");
    Tap("PopCrewReward/BtnConfirm");
    ui.Frames(1);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewReward"));
}

TEST_F(CrewScreens, TheArchivesFilterTheCardsAndShowWhatIsOwned) {
    OpenCrew(Crewed(), 1);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemCrewArchives"));
    auto shown = [] {
        std::vector<std::string> out;
        auto* grid = widgets::UIDriver::Find("ScrollArchives/GridArchives");
        for (int i = 0; grid && i < grid->transform().childCount(); ++i)
            if (grid->transform().GetChild(i)->gameObject().activeSelf())
                out.push_back(grid->transform().GetChild(i)->gameObject().name);
        return out;
    };
    EXPECT_EQ(shown().size(), CrewDB::crewDic.size());
    EXPECT_EQ(LabelText("GridArchives/crew_0_1/LabelObtained"), "X2");
    EXPECT_EQ(LabelText("GridArchives/crew_2_0/LabelObtained"), "X0");
    EXPECT_FLOAT_EQ(widgets::UIDriver::Find("GridArchives/crew_2_0")->GetComponent<widgets::Sprite>()->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(widgets::UIDriver::Find("GridArchives/crew_0_1")->GetComponent<widgets::Sprite>()->alpha(), 1.0f);
    Press("TableFilter/GridLevel/2");
    Press("TableFilter/GridType/3");
    EXPECT_EQ(shown(), (std::vector<std::string>{"crew_2_1"}));
    EXPECT_EQ(Sprite("TableFilter/GridType/3"), "crew_type_violet_1");
    EXPECT_EQ(Sprite("TableFilter/GridType/0"), "crew_type_all_0");
    Press("TableFilter/GridLevel/0");
    Press("TableFilter/GridType/0");
    EXPECT_EQ(shown().size(), CrewDB::crewDic.size());
}

// Dust and copies below 0 from a broken reply read as none on every crew
// screen, as on the top bar beside them.
TEST_F(CrewScreens, DustAndCopiesBelowZeroShowAsNone) {
    json p = Crewed();
    p["dust"] = -2100;
    p["item"]["crew"]["crew_1_0"] = -1;
    OpenCrew(p, 1);
    ui.Seconds(2.1);
    EXPECT_EQ(LabelText("ItemCrewArchives/GoldNum"), "0");
    EXPECT_EQ(LabelText("GridArchives/crew_1_0/LabelObtained"), "X0");
    Click("GridArchives/crew_1_0");
    ui.Frames(1);
    EXPECT_EQ(LabelText("PopCrewDeal/Bg/LabelObtained"), "X0");
    Key();
    ASSERT_FALSE(widgets::UIDriver::Find("PopCrewDeal"));
    Press("CrewModule/GridTitle/2");
    ui.Frames(2);
    EXPECT_EQ(LabelText("ItemCrewGain/GoldNum"), "0");
    EXPECT_EQ(LabelText("TopInfo/ItemTween/MenuDebirs/LabelNum"), "0");
}

// Each kind button keeps a picture of its own, chosen or not: the chosen
// button's picture is never another button's.
TEST_F(CrewScreens, EveryKindFilterButtonKeepsItsOwnPicture) {
    OpenCrew(Crewed(), 1);
    auto* grid = widgets::UIDriver::Find("TableFilter/GridType");
    ASSERT_TRUE(grid);
    const int n = grid->transform().childCount();
    ASSERT_EQ(n, 4);
    std::vector<std::set<std::string>> seen(static_cast<size_t>(n));
    for (int pick : {1, 2, 3, 0}) {
        Press("TableFilter/GridType/" + std::to_string(pick));
        for (int i = 0; i < n; ++i) seen[static_cast<size_t>(i)].insert(Sprite("TableFilter/GridType/" + std::to_string(i)));
    }
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[static_cast<size_t>(i)].size(), 2u);  // one picture unchosen, one chosen
        for (int j = i + 1; j < n; ++j)
            for (const std::string& name : seen[static_cast<size_t>(i)])
                EXPECT_EQ(seen[static_cast<size_t>(j)].count(name), 0u) << name << " is also button " << j << "'s";
    }
}

TEST_F(CrewScreens, RecruitingAndDismissingOneCopyFromItsCard) {
    json p = Crewed();
    // crew_0_1: two copies, both seats of deck 0, one of deck 1.
    p["crew"]["decks"][0]["crews"] = {"crew_0_1", "", "", "crew_0_1"};
    p["crew"]["decks"][0]["name"] = "Van";
    p["crew"]["decks"][1]["crews"] = {"crew_0_1", "", "", ""};
    p["dust"] = 0;
    OpenCrew(p, 1);
    Click("GridArchives/crew_0_1");
    ui.Frames(1);
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewDeal"));
    EXPECT_EQ(LabelText("PopCrewDeal/Bg/LabelObtained"), "X2");
    // Short of dust: a warning, no question.
    Tap("PopCrewDeal/Bg/BtnBuy");
    EXPECT_EQ(warnings.back(), "Not enough archives!");
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewConfirm"));
    // Dismissing names the one deck it must take the crew out of.
    Tap("PopCrewDeal/Bg/BtnSell");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewConfirm"));
    EXPECT_NE(LabelText("PopCrewConfirm/Bg/LabelContent").find("Van"), std::string::npos);
    EXPECT_EQ(LabelText("PopCrewConfirm/Bg/LabelContent").find("2"), std::string::npos);
    // Refused: the decks stay.
    Queue("destroyCrew", {{"success", false}});
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ui.Frames(1);
    ASSERT_EQ(Sent("destroyCrew"), 1);
    EXPECT_EQ(LastBody("destroyCrew")["crewIds"], json({{"crew_0_1", 1}}));
    EXPECT_EQ(LastBody("destroyCrew")["decks"][0]["crews"][0], "");
    EXPECT_EQ(LastBody("destroyCrew")["decks"][0]["crews"][3], "crew_0_1");
    EXPECT_EQ(LastBody("destroyCrew")["decks"][1]["crews"][0], "crew_0_1");
    EXPECT_EQ(player->crew.decks[0].crews[0], "crew_0_1");
    // Confirmed without a crew record: the sent decks become the profile's.
    Tap("PopCrewDeal/Bg/BtnSell");
    Queue("destroyCrew", {{"success", true}, {"dust", 1000}, {"item", {{"crew", {{"crew_0_1", 1}}}}}});
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(player->crew.decks[0].crews[0], "");
    EXPECT_EQ(player->dust, 1000);
    EXPECT_EQ(LabelText("PopCrewDeal/Bg/LabelObtained"), "X1");
    EXPECT_EQ(LabelText("GridArchives/crew_0_1/LabelObtained"), "X1");
    auto saved = KeelhornFileMgr::Instance().LoadCrewDecks<Deck>();
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[0].crews[0], "");
    // Enough dust now: recruiting asks first and sends the key.
    Tap("PopCrewDeal/Bg/BtnBuy");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewConfirm"));
    Queue("createCrew", {{"success", true}, {"dust", 0}, {"item", {{"crew", {{"crew_0_1", 2}}}}}});
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(LastBody("createCrew")["crewId"], "crew_0_1");
    EXPECT_EQ(LabelText("PopCrewDeal/Bg/LabelObtained"), "X2");
}

// Recruiting from a card asks first only with the dust for it and below ten copies.
TEST_F(CrewScreens, RecruitingFromACardNeedsTheDustAndRoomUnderTheLimit) {
    OpenCrew(Unseated({{"crew_0_1", 1}}), 1);
    Click("GridArchives/crew_0_1");
    ui.Frames(1);
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewDeal"));
    const int price = ShipOutsideDB::shipOutside.crewPriceInfo.at(1).create;  // crew_0_1 is of level 1
    struct Case {
        int copies, dust;
        const char* warning;  // none: the question opens
    } cases[] = {
        {1, price, nullptr},
        {1, price - 1, "Not enough archives!"},
        {9, price, nullptr},
        {10, price, "Reach limit"},
        {10, price - 1, "Not enough archives!"},  // the dust is told first
    };
    for (const Case& c : cases) {
        player->item.crew["crew_0_1"] = c.copies;
        player->dust = c.dust;
        warnings.clear();
        Tap("PopCrewDeal/Bg/BtnBuy");
        const bool asked = widgets::UIDriver::Find("PopCrewConfirm") != nullptr;
        EXPECT_EQ(asked, c.warning == nullptr) << c.copies << " copies, " << c.dust << " dust";
        if (c.warning) EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.copies << " copies, " << c.dust << " dust";
        else EXPECT_TRUE(warnings.empty());
        if (asked) {
            Key();  // closed unanswered: nothing is sent
            ASSERT_FALSE(widgets::UIDriver::Find("PopCrewConfirm"));
        }
    }
    EXPECT_EQ(Sent("createCrew"), 0);
}

// The recruit's and the dismissal's bursts play over the card for a moment on
// purpose: the screen check reads the card's texts under them as meant.
TEST_F(CrewScreens, TheDealBurstsOverTheCardAreMeant) {
    json p = Unseated({{"crew_0_1", 2}});
    OpenCrew(p, 1);
    Click("GridArchives/crew_0_1");
    ui.Frames(1);
    auto findings = [] {
        std::string out;
        for (const auto& f : CheckGameScreen())
            if (f.path.find("PopCrewDeal") != std::string::npos) out += f.Line() + "\n";
        return out;
    };
    for (const char* deal : {"createCrew", "destroyCrew"}) {
        const bool buy = std::string(deal) == "createCrew";
        Tap(buy ? "PopCrewDeal/Bg/BtnBuy" : "PopCrewDeal/Bg/BtnSell");
        Queue(deal, {{"success", true}, {"dust", 5000}, {"item", {{"crew", {{"crew_0_1", 2}}}}}});
        Tap("PopCrewConfirm/Bg/BtnConfirm");
        ui.Frames(2);
        ASSERT_TRUE(Shown(buy ? "PopCrewDeal/Bg/AnimationBuy" : "PopCrewDeal/Bg/AnimationSell")) << deal;
        EXPECT_EQ(findings(), "") << deal;
        ui.Seconds(1.6);
    }
}

TEST_F(CrewScreens, MassDismissalTakesOnlyFreeCopiesAndSendsTheDecksUnchanged) {
    json p = Crewed();
    // crew_0_1 owned 3: two seats of deck 0, one of deck 1 -> 1 free; crew_0_0 seated once -> none.
    p["item"]["crew"] = {{"crew_0_1", 3}, {"crew_0_0", 1}, {"crew_1_1", 2}, {"crew_2_4", 1}};
    p["crew"]["decks"][0]["crews"] = {"crew_0_1", "", "", "crew_0_1"};
    p["crew"]["decks"][1]["crews"] = {"crew_0_0", "", "", "crew_0_1"};
    OpenCrew(p, 1);
    Tap("ItemCrewArchives/BtnBatchSale");
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewBatch"));
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    EXPECT_EQ(warnings.back(), "Please select the level of crew to be redundancy");
    // Level 1 has no free crew: the plain frame, nothing to dismiss.
    Click("GridLevel/0/SpriteBg");
    EXPECT_TRUE(Shown("GridLevel/0/SpriteFrame"));
    EXPECT_EQ(LabelText("GridLevel/0/LabelSellAll"), "Redundancy all");
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    EXPECT_EQ(warnings.back(), "No crew can be redundancy");
    // Level 2: one free crew_0_1 and two crew_1_1.
    Click("GridLevel/1/SpriteBg");
    EXPECT_EQ(LabelText("GridLevel/1/LabelQuantity"), "x3");
    EXPECT_EQ(LabelText("BtnBatchSale/TablePrice/LabelPrice"), "300");
    Click("GridLevel/1/SpriteDetailFrame/LabelDetail");
    ui.Frames(1);
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewSaleDetail"));
    EXPECT_EQ(LabelText("GridSelect/crew_0_1/LabelObtained"), "X1");
    Click("GridSelect/crew_1_1/SpriteSelectBg");
    Tap("PopCrewSaleDetail/Bg/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(LabelText("GridLevel/1/LabelQuantity"), "x1");
    EXPECT_EQ(LabelText("GridLevel/1/LabelSellAll"), "Redundancy");
    EXPECT_EQ(LabelText("BtnBatchSale/TablePrice/LabelPrice"), "100");
    // The top level asks first.
    Click("GridLevel/4/SpriteBg");
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    EXPECT_EQ(Sent("destroyCrew"), 0);
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewConfirm"));
    EXPECT_EQ(LabelText("PopCrewConfirm/Bg/LabelContent"), "5 level crew is very valuable, please consider carefully");
    Queue("destroyCrew", {{"success", true}, {"dust", 900}, {"item", {{"crew", {{"crew_0_1", 2}, {"crew_0_0", 1}, {"crew_1_1", 2}}}}}});
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ui.Frames(2);
    ASSERT_EQ(Sent("destroyCrew"), 1);
    EXPECT_EQ(LastBody("destroyCrew")["crewIds"], json({{"crew_0_1", 1}, {"crew_2_4", 1}}));
    EXPECT_EQ(LastBody("destroyCrew")["decks"][0]["crews"], json({"crew_0_1", "", "", "crew_0_1"}));
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewBatch"));
    EXPECT_EQ(player->dust, 900);
    EXPECT_EQ(LabelText("GridArchives/crew_2_4/LabelObtained"), "X0");
}

// The same account dismissed the copies on another device: the refusal carries
// the server's dust, crews and line-ups. The card and the mass dismissal show
// what is left, so the next press is judged on it instead of being refused again.
TEST_F(CrewScreens, ARefusedDealShowsTheServersCrewsAndDust) {
    json p = Unseated({{"crew_0_1", 2}, {"crew_2_4", 1}});
    auto refusal = [&](const json& crews) {
        return json{{"success", false}, {"errorCode", 13}, {"dust", 40}, {"item", {{"crew", crews}}}, {"crew", p["crew"]}};
    };
    OpenCrew(p, 1);
    // A mass dismissal of two copies, one of them gone: the rows are counted afresh and unchosen.
    Tap("ItemCrewArchives/BtnBatchSale");
    Click("GridLevel/1/SpriteBg");
    EXPECT_EQ(LabelText("GridLevel/1/LabelQuantity"), "x2");
    Queue("destroyCrew", refusal({{"crew_0_1", 1}, {"crew_2_4", 1}}));
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    ui.Frames(1);
    ASSERT_EQ(Sent("destroyCrew"), 1);
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewBatch"));
    EXPECT_EQ(player->dust, 40);
    EXPECT_EQ(LabelText("GridLevel/1/LabelQuantity"), "x0");
    EXPECT_EQ(LabelText("BtnBatchSale/TablePrice/LabelPrice"), "0");
    EXPECT_EQ(LabelText("GridArchives/crew_0_1/LabelObtained"), "X1");
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    EXPECT_EQ(warnings.back(), "Please select the level of crew to be redundancy");
    EXPECT_EQ(Sent("destroyCrew"), 1);
    engine::Destroy(widgets::UIDriver::Find("PopCrewBatch"));
    ui.Frames(1);
    // The card's last copy, gone too: the card shows none, and the next presses
    // are judged on the server's crews and dust.
    Click("GridArchives/crew_0_1");
    ui.Frames(1);
    Tap("PopCrewDeal/Bg/BtnSell");
    Queue("destroyCrew", refusal({{"crew_2_4", 1}}));
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ui.Frames(1);
    ASSERT_EQ(Sent("destroyCrew"), 2);
    EXPECT_EQ(player->GetCrewQuality("crew_0_1"), 0);
    EXPECT_EQ(LabelText("PopCrewDeal/Bg/LabelObtained"), "X0");
    EXPECT_EQ(LabelText("GridArchives/crew_0_1/LabelObtained"), "X0");
    ui.Tap("PopCrewDeal/Bg/BtnSell");
    ui.Frames(1);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewConfirm"));
    Tap("PopCrewDeal/Bg/BtnBuy");
    EXPECT_EQ(warnings.back(), "Not enough archives!");
    EXPECT_EQ(Sent("createCrew"), 0);
}

// Answered after the pop-up or the tab went (the back key while the request is
// out): the archives still show the new counts.
TEST_F(CrewScreens, RepliesAfterTheirPopUpWentStillReachTheArchives) {
    json p = Unseated({{"crew_0_1", 1}, {"crew_2_4", 1}});
    OpenCrew(p, 1);
    // One copy recruited from its card.
    Click("GridArchives/crew_0_1");
    ui.Frames(1);
    Tap("PopCrewDeal/Bg/BtnBuy");
    holdPaths = {"createCrew"};
    Queue("createCrew", {{"success", true}, {"dust", 4000}, {"item", {{"crew", {{"crew_0_1", 2}, {"crew_2_4", 1}}}}}});
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ASSERT_EQ(Sent("createCrew"), 1);
    engine::Destroy(widgets::UIDriver::Find("PopCrewDeal"));
    ui.Frames(1);
    Release("createCrew");
    ui.Frames(2);
    EXPECT_EQ(LabelText("GridArchives/crew_0_1/LabelObtained"), "X2");
    // A mass dismissal of the top level.
    Tap("ItemCrewArchives/BtnBatchSale");
    Click("GridLevel/4/SpriteBg");
    Tap("PopCrewBatch/Bg/BtnBatchSale");
    holdPaths = {"destroyCrew"};
    Queue("destroyCrew", {{"success", true}, {"dust", 4900}, {"item", {{"crew", {{"crew_0_1", 2}}}}}});
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ASSERT_EQ(Sent("destroyCrew"), 1);
    engine::Destroy(widgets::UIDriver::Find("PopCrewBatch"));
    ui.Frames(1);
    Release("destroyCrew");
    ui.Frames(2);
    EXPECT_EQ(LabelText("GridArchives/crew_2_4/LabelObtained"), "X0");
}

// A deck name is the server's: one named elsewhere may be longer than the
// selector and the deck list hold. A name of two lines reads whole; a longer
// one ends in an ellipsis on its label, and the profile keeps it whole.
TEST_F(CrewScreens, LongDeckNamesFitTheirLabels) {
    const std::string two = "Night Watch of the North";  // two lines of a deck entry
    const std::string huge(300, 'W');
    json p = Crewed();
    p["crew"]["decks"][0]["name"] = two;
    p["crew"]["decks"][1]["name"] = huge;
    OpenCrew(p);
    Tap("ItemCrewAllot/BtnSelect");
    ui.Frames(1);
    auto findings = [] {
        std::string out;
        for (const auto& f : CheckGameScreen())
            if (f.path.find("ItemCrewAllot") != std::string::npos) out += f.Line() + "\n";
        return out;
    };
    EXPECT_EQ(findings(), "") << widgets::UIDriver::Snapshot();
    auto label = [](const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go ? go->GetComponent<widgets::Label>() : nullptr;
    };
    ASSERT_TRUE(label("DeckList/GridDeck/0/LabelName") && label("DeckList/GridDeck/1/LabelName"));
    EXPECT_FALSE(label("DeckList/GridDeck/0/LabelName")->printedCut());
    EXPECT_TRUE(label("DeckList/GridDeck/1/LabelName")->printedCut());
    EXPECT_EQ(LabelText("ItemCrewAllot/BtnSelect/LabelBN"), huge);  // the current ship's deck
    Press("DeckList/GridDeck/0");
    ui.Frames(2);
    EXPECT_EQ(findings(), "") << widgets::UIDriver::Snapshot();
    EXPECT_FALSE(label("ItemCrewAllot/BtnSelect/LabelBN")->printedCut());
    EXPECT_EQ(player->crew.decks[1].name, huge);
}

// The back key closes the rename pop-up while its request is out: the
// server's new name still shows on the pane's selector and deck list.
TEST_F(CrewScreens, ARenameAnsweredAfterItsPopUpWentStillShowsOnThePane) {
    OpenCrew();
    Tap("ItemCrewAllot/BtnSelect");
    Press("DeckList/GridDeck/1/BtnEdit");
    ui.Frames(1);
    auto* go = widgets::UIDriver::Find("PopCrewRename");
    ASSERT_TRUE(go);
    go->GetComponent<CrewRenamePop>()->labelInput->SetValue("Night Watch");
    holdPaths = {"renameDeck"};
    Queue("renameDeck", {{"success", true}, {"deckIdx", 1}, {"name", "Night Watch"}});
    go->GetComponent<CrewRenamePop>()->Confirm();
    ui.Frames(1);
    ASSERT_EQ(Sent("renameDeck"), 1);
    Key();
    ASSERT_FALSE(widgets::UIDriver::Find("PopCrewRename"));
    Release("renameDeck");
    ui.Frames(2);
    EXPECT_EQ(player->crew.decks[1].name, "Night Watch");
    EXPECT_EQ(LabelText("ItemCrewAllot/BtnSelect/LabelBN"), "Night Watch");  // the current ship's deck
    EXPECT_EQ(LabelText("DeckList/GridDeck/1/LabelName"), "Night Watch");
}

TEST_F(CrewScreens, ARecruitAnsweredAfterItsTabWentStillRevealsItsCrews) {
    OpenCrew(Crewed(), 2);
    holdPaths = {"buyCrew"};
    Queue("buyCrew", {{"success", true}, {"gold", 300}, {"gem", 10}, {"crewContent", {"crew_0_1"}},
                      {"item", {{"crew", {{"crew_0_1", 1}}}}}});
    Tap("GridOpen/0/BtnOpen");
    ASSERT_EQ(Sent("buyCrew"), 1);
    engine::Destroy(widgets::UIDriver::Find("ItemCrewGain"));
    ui.Frames(1);
    Release("buyCrew");
    ui.Frames(2);
    EXPECT_TRUE(widgets::UIDriver::Find("PopCrewReward"));
    EXPECT_EQ(player->gold, 300);
}

// Gold spent meanwhile on another device: the refusal's balances are the
// server's, so the next press meets the shortage pop-up, not the same refusal.
TEST_F(CrewScreens, ARefusedRecruitShowsTheServersBalances) {
    OpenCrew(Crewed(), 2);
    player->gold = 5000;
    Queue("buyCrew", {{"success", false}, {"errorCode", 13}, {"gold", 300}, {"gem", 10}});
    Tap("GridOpen/0/BtnOpen");
    ui.Frames(2);
    ASSERT_EQ(Sent("buyCrew"), 1);
    EXPECT_EQ(player->gold, 300);
    EXPECT_EQ(player->gem, 10);
    EXPECT_EQ(Root()->topInfo->goldRecord, 300);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCrewReward"));
    Tap("GridOpen/0/BtnOpen");
    ui.Frames(2);
    EXPECT_EQ(Sent("buyCrew"), 1);
    EXPECT_TRUE(widgets::UIDriver::Find("PopNotEnough"));
}

TEST_F(CrewScreens, TheBackKeyOnAPaneLeavesThePage) {
    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        OpenCrew(Crewed(), tab);
        Key();
        ui.Seconds(0.5);
        EXPECT_FALSE(Menu());
    }
}

}  // namespace
