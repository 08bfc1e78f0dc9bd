// The lobby tour: each script of scripts/tour/ opens the lobby's screens and
// pop-ups as a player would, in the executable against the sandbox lobby with
// a world that fills them, and runs the screen check on each. Any finding, or
// a step that did not come, fails the script's test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// The findings the run printed: each "screen check: N findings" line with the lines naming them.
std::string Findings(const std::string& out) {
    std::string found;
    static const std::regex head("ui-script: line \\d+: screen check: \\d+ findings?");
    bool in = false;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (std::regex_search(line, head)) in = true;
        else if (in && line.rfind("  ", 0) != 0) in = false;
        if (in) found += line + "\n";
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return found;
}

// Runs the tour against a sandbox with the tour's world (or, with `tourWorld`
// off, a world of its own that `before` may fill); the run's output goes to `out`.
// `screen` is the phone's screen ("WxH@dpi"); empty: the host's own.
void Tour(const std::string& name, std::vector<std::string> sandboxArgs, bool tourWorld = true,
          const std::function<void(testing_support::Sandbox&)>& before = {}, std::string* output = nullptr,
          const std::string& screen = {}) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    // A name with a folder is under scripts/ (the demo's own scripts), else under scripts/tour/.
    const fs::path scripts = fs::path(KH_FIXTURES_DIR) / ".." / ".." / "scripts";
    const fs::path script = name.find('/') != std::string::npos ? scripts / (name + ".ui") : scripts / "tour" / (name + ".ui");
    ASSERT_TRUE(fs::exists(script)) << script;
    sandboxArgs.insert(sandboxArgs.begin(), {"--only", "lobby"});
    if (tourWorld) sandboxArgs.insert(sandboxArgs.end(), {"--lobby-tour", "on"});
    testing_support::Sandbox sb(sandboxArgs);
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    if (before) before(sb);
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path data =
        fs::temp_directory_path() / ("kh-tour-" + script.stem().string() + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string out = road::RunCommand("'" + exe.string() + "' --data '" + data.string() +
                                             "' --seconds 150 --log-level warning --version-server '" + url +
                                             "' --ca-file '" + ca + "' --ui-script '" + script.string() + "'" +
                                             (screen.empty() ? "" : " --screen " + screen) + " 2>&1");
    fs::remove_all(data);
    if (output) *output = out;
    const std::smatch done = [&] {
        std::smatch m;
        std::regex_search(out, m, std::regex("ui-script: all \\d+ steps done[^\n]*"));
        return m;
    }();
    ASSERT_FALSE(done.empty()) << "the script stopped early:\n" << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_EQ(done.str().find("screen check found"), std::string::npos) << done.str() << "\n" << Findings(out);
    EXPECT_EQ(Findings(out), "");
}

TEST(LobbyTour, PagesHallTabsTopBarShopChestsTrophyRoadSettingsCardAndMatch) {
    Tour("lobby", {"--lobby-arena", "1", "--lobby-score", "4000", "--lobby-chest", "2"});
}
// The same pages on a 4:3 tablet, where the 1920-wide layouts must shrink to the width.
TEST(LobbyTour, PagesOnATablet) {
    Tour("lobby", {"--lobby-arena", "1", "--lobby-score", "4000", "--lobby-chest", "2"}, true, {}, nullptr,
         "2048x1536@264");
}
// The text of the first label whose path ends in `path` in the snapshot titled `title`.
std::string LabelIn(const std::string& out, const std::string& title, const std::string& path) {
    std::smatch m;
    const std::string shot = road::Snapshot(out, title);
    return std::regex_search(shot, m, std::regex(path + " d=\\d+ \"([^\"]*)\"")) ? m[1].str() : "<none>";
}

int Number(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ? -1 : std::stoi(text);
}

TEST(LobbyTour, MailInEveryTab) {
    std::string out;
    Tour("mail", {"--lobby-arena", "1"}, true, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    // The delayed purchase names its goods from the shop's tables.
    EXPECT_NE(road::Snapshot(out, "mails").find("The Pouch of Gems you purchased at"), std::string::npos)
        << road::Snapshot(out, "mails");
    // A claimed slot pays its diamonds: the top bar moves by them and the slot is gone.
    const std::string reward = LabelIn(out, "rewards", "Reward0/ItemProduct/LabelNum");
    ASSERT_EQ(reward, "100") << road::Snapshot(out, "rewards");
    const int before = Number(LabelIn(out, "rewards", "MenuGem/LabelNum"));
    const int after = Number(LabelIn(out, "reward claimed", "MenuGem/LabelNum"));
    ASSERT_GE(before, 0) << road::Snapshot(out, "rewards");
    EXPECT_EQ(after, before + 100) << road::Snapshot(out, "reward claimed");
    EXPECT_EQ(road::Snapshot(out, "reward claimed").find("\"Season reward\""), std::string::npos);
    EXPECT_NE(road::Snapshot(out, "reward claimed").find("\"Legion reward\""), std::string::npos);
}
TEST(LobbyTour, LegionFeedWindowSearchAndChallengeList) {
    std::string out;
    Tour("legion", {"--lobby-arena", "1", "--lobby-score", "4000"}, true, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    // A new player's only ship cannot ask for parts: the pick says so.
    EXPECT_EQ(LabelIn(out, "part request pick", "requestBox/Bg/LabelEmpty"), "None of your ships can ask for parts yet.");
}
// The settings saved free are found again; a paid change with too few diamonds opens the
// not-enough pop-up over them, which closes to the settings as edited or goes to the shop.
TEST(LobbyTour, LegionSettingsSavedAndAPaidChangeWithoutTheDiamonds) {
    std::string out;
    Tour("legion-settings", {"--lobby-arena", "1", "--lobby-score", "4000"}, true, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    for (const char* title : {"settings kept", "not enough closed"}) {
        SCOPED_TRACE(title);
        EXPECT_EQ(LabelIn(out, title, "SettingWindow/Type"), "Invite Only");
        EXPECT_EQ(LabelIn(out, title, "SettingWindow/Required"), "800");
        EXPECT_EQ(LabelIn(out, title, "SettingWindow/Afk"), "5 Week(s)");
    }
    EXPECT_EQ(LabelIn(out, "new region", "SettingWindow/Badge/Label"), "United States");
    EXPECT_EQ(LabelIn(out, "not enough closed", "SettingWindow/Badge/Label"), "United States");
    EXPECT_EQ(road::Snapshot(out, "not enough closed").find("PopNotEnough"), std::string::npos);
    EXPECT_EQ(LabelIn(out, "not enough", "MenuGem/LabelNum"), LabelIn(out, "settings", "MenuGem/LabelNum"));
    const std::string shop = road::Snapshot(out, "to the shop");
    EXPECT_EQ(shop.find("ClanWindows/"), std::string::npos) << shop;
}
// A leader owning eight ships: the part request pick opens at its top, the first ship's name
// whole, goes to its end and back under a finger, and the part picked there is asked for in the feed.
TEST(LobbyTour, PartRequestPickOfEightShipsDraggedAndAnswered) {
    std::string out;
    Tour("request-pick", {"--lobby-arena", "1", "--lobby-score", "4000", "--lobby-fleet", "8"}, true, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    EXPECT_EQ(LabelIn(out, "part request pick", "GridShip/Ship2/LabelShipName"), "NEEDLE")
        << road::Snapshot(out, "part request pick");
    EXPECT_EQ(LabelIn(out, "pick at its end", "GridShip/Ship4/LabelShipName"), "SABRE");
    EXPECT_EQ(LabelIn(out, "pick back at its top", "GridShip/Ship2/LabelShipName"), "NEEDLE");
    EXPECT_EQ(LabelIn(out, "part asked", "Table/requestBox/ShipName"), "NEEDLE");
}
// A player in no legion: the founding form, and its region choice closed by the back key alone.
TEST(LobbyTour, LegionWindowsOverEachOtherAndTheSettingsWindow) {
    std::string out;
    Tour("legion-windows", {"--lobby-arena", "1", "--lobby-score", "4000"}, true, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    // Each window closes to the one that opened it: back from the legion's
    // second slot shows the first card again, not the second.
    const std::string first = LabelIn(out, "first card", "PlayerWindow/LabelName");
    EXPECT_NE(first, "");
    EXPECT_NE(first, LabelIn(out, "second card", "PlayerWindow/LabelName"));
    EXPECT_EQ(LabelIn(out, "back to the first card", "PlayerWindow/LabelName"), first);
    // A finger on the settings panel and the region choice's back leave the settings window standing.
    for (const char* title : {"settings after a touch on its panel", "settings after the region choice"})
        EXPECT_NE(road::Snapshot(out, title).find("ClanWindows/SettingWindow/NonTouchArea"), std::string::npos) << title;
    EXPECT_EQ(road::Snapshot(out, "settings after the region choice").find("PopSelectRegion"), std::string::npos);
    const std::string after = road::Snapshot(out, "legion window after the settings");
    EXPECT_EQ(after.find("SettingWindow"), std::string::npos);
    EXPECT_NE(after.find("ClanWindows/ClanWindow/NonTouchArea"), std::string::npos);
}

TEST(LobbyTour, LegionFoundingFormAndItsRegionChoice) {
    std::string out;
    Tour("legion-create", {"--lobby-arena", "1", "--lobby-score", "500"}, false, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    // The name typed stays in its field; the region choice is gone and the form still stands.
    EXPECT_EQ(LabelIn(out, "form filled", "CreatePanelView/NameInput/Label"), "Iron Tide") << road::Snapshot(out, "form filled");
    EXPECT_EQ(road::Snapshot(out, "form filled").find("PopSelectRegion"), std::string::npos);
}
TEST(LobbyTour, ShipPageBuildEnhanceCrewPaneAndRecruits) {
    Tour("ships", {"--lobby-arena", "1", "--lobby-seasoned", "on"});
}
// The demo's crew screens: the deck list, a deck renamed, a recruit's reveal, a card's deals and a
// mass dismissal through its details.
TEST(LobbyTour, CrewScreensDeckListRevealDealsAndMassDismissal) {
    Tour("./crew-screens", {"--lobby-arena", "1", "--lobby-seasoned", "on"});
}
// Every chest slot full with the first chest ready: the gate offers it free; then a gold pack bought.
TEST(LobbyTour, ChestSlotGateAndAGoldPack) {
    Tour("gate", {"--lobby-arena", "1", "--lobby-chest", "2", "--lobby-full-chests", "on"});
}
TEST(LobbyTour, CustomRoomListAndOwnRoomWithTheHostsMenus) {
    Tour("rooms", {"--lobby-arena", "1", "--lobby-score", "4000"});
}
// The free chest, the value pack in its place, and every section of the page after a drag.
TEST(LobbyTour, ShopValuePackAndEverySectionAfterADrag) {
    Tour("shop", {"--lobby-arena", "1", "--lobby-seasoned", "on"});
}
// An empty data folder: the version check's tips on the loading screen are texts, not keys.
TEST(LobbyTour, FirstBootsLoadingScreen) { Tour("boot", {"--lobby-arena", "1"}); }

// The last widget drawn where the hint's text stands is the hint's own.
void ExpectHintOnTop(const std::string& shot, const std::string& text) {
    const size_t at = shot.find("WarnTipModule/SpriteBg/LabelWarn d=51 \"" + text + "\"");
    ASSERT_NE(at, std::string::npos) << shot;
    const size_t end = shot.find("screen check:", at);
    const std::string after = shot.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Only the hint's line (and nothing of the screens under it) follows.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
}

// A player without a legion asks to join one that takes members by request (the
// hint over its window), then founds his own (the hint over the legion page).
TEST(LobbyTour, LegionHintsOfARequestAndAFoundingOverTheirScreens) {
    std::string out;
    Tour("legion-tips", {"--lobby-arena", "1", "--lobby-score", "4000"}, false,
         [](testing_support::Sandbox& sb) { sb.World("clans", {{"seed", 3}, {"publish", 1}}); }, &out);
    if (out.empty()) return;
    ExpectHintOnTop(road::Snapshot(out, "request sent"), "Request has been sent");
    ExpectHintOnTop(road::Snapshot(out, "legion founded"), "You created a new legion");
}
// Lists under a finger: each dragged from a row's text, a button in a row and a gap between rows.
TEST(LobbyTour, ThirtyMailsDraggedToTheLast) { Tour("mail-list", {"--lobby-arena", "1", "--lobby-mails", "30"}); }
TEST(LobbyTour, QuestsAchievementsAndRegionsDragged) {
    Tour("lists", {"--lobby-arena", "1", "--lobby-score", "4000"});
}
// Each claim is paid once and read as the player reads it: a lost reply's re-send
// brings the server's answer again, a refused one leaves its button and says why.
TEST(LobbyTour, RewardsClaimedUnderFaults) {
    std::string out;
    Tour("rewards", {"--lobby-arena", "1", "--lobby-score", "4000", "--lobby-fleet", "5"}, false,
         [](testing_support::Sandbox& sb) {
             sb.Control("fault", {{"path", "getCheckinReward"}, {"kind", "close"}, {"after", true}});
             sb.World("inject", {{"path", "achievement"}, {"replies", {{{"success", false}, {"errorCode", 6}}}}});
             sb.FailNext("getRoadRewards", "hang");
         },
         &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    EXPECT_EQ(LabelIn(out, "sign-in", "MenuGold/LabelNum"), "1K");
    EXPECT_EQ(LabelIn(out, "signed", "MenuGold/LabelNum"), "1.1K");  // the first day's 100, once
    const std::string refused = road::Snapshot(out, "claim refused");
    EXPECT_NE(refused.find("\"The request has been processed\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("GridAch/6/SpriteBg/ItemUnfinished/BtnAch d="), std::string::npos) << refused;
    EXPECT_EQ(LabelIn(out, "claim refused", "MenuGem/LabelNum"), "500");
    EXPECT_EQ(LabelIn(out, "fleet first stage", "MenuGem/LabelNum"), "550");  // two fast taps, one claim
    EXPECT_EQ(LabelIn(out, "fleet complete", "MenuGem/LabelNum"), "650");
    const std::string done = road::Snapshot(out, "fleet complete");
    EXPECT_EQ(LabelIn(out, "fleet complete", "GridAch/6/SpriteBg/ItemFinished/LabelFinish"), "Achievement complete!");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::regex_search(done, std::regex("GridAch/6/SpriteBg/ItemStar/" + std::to_string(i) +
                                                       " d=\\d+ sprite=Outside/glory_ach_star_0 ")))
            << i << "\n" << done;
    const std::string road = road::Snapshot(out, "road claimed");
    EXPECT_NE(road.find("ItemArenaIcon/1/ItemReward/ItemRewardPart/SpriteOK d="), std::string::npos) << road;
    EXPECT_NE(road.find("ItemArenaIcon/3/ItemReward/ItemRewardPart/BtnCollect d="), std::string::npos) << road;
    // Nothing is left to claim: the battle page's and the top bar's marks are gone.
    const std::string lobby = road::Snapshot(out, "lobby");
    EXPECT_EQ(lobby.find("ItemAch/BtnAch/SpriteMark d="), std::string::npos) << lobby;
    EXPECT_EQ(lobby.find("BtnSign/SpriteMark d="), std::string::npos) << lobby;
}
// Names a server hands out with markup symbols in them stand as written on every screen that
// shows them, the questions over a member's card too, and each question answers both ways.
TEST(LobbyTour, NamesWithMarkupSymbolsStandAsWritten) {
    std::string out;
    Tour("names", {"--lobby-arena", "1", "--lobby-score", "4000", "--lobby-tour", "marked"}, false, {}, &out);
    if (HasFatalFailure() || IsSkipped() || out.empty()) return;
    const std::string own = LabelIn(out, "challenge room", "ItemRoom/GridPlayers/0/ItemInfo/LabelName");
    ASSERT_TRUE(std::regex_match(own, std::regex("\\[b\\]Captain \\w+\\[-\\]"))) << own;
    EXPECT_EQ(LabelIn(out, "lobby", "MenuPlayerInfo/LabelName").rfind("[b]Captain", 0), 0u);  // capped, as written
    EXPECT_EQ(LabelIn(out, "legion feed", "Header/ClanName"), "Tour " + own);
    EXPECT_EQ(LabelIn(out, "legion window", "ClanWindow/Name"), "Tour " + own);
    const std::string member = "[b]Captain 11[-]";
    EXPECT_EQ(LabelIn(out, "member card", "PlayerWindow/LabelName"), member);
    struct Question {
        const char* title;
        const char* after;  // the snapshot after its answer
        const char* job;    // the member's rank there
    };
    for (const Question q : {Question{"promote question", "promote declined", "Recruit"},
                             Question{"demote question", "demoted", "Recruit"},
                             Question{"kick question", nullptr, nullptr}}) {
        SCOPED_TRACE(q.title);
        EXPECT_NE(LabelIn(out, q.title, "Dailog/SpriteBg/LabelDesc").find(" " + member + " "), std::string::npos)
            << road::Snapshot(out, q.title);
        if (q.after) EXPECT_EQ(LabelIn(out, q.after, "PlayerWindow/ClanGroup/LabelClanJob"), q.job);
    }
    EXPECT_EQ(LabelIn(out, "promoted", "PlayerWindow/ClanGroup/LabelClanJob"), "Regular");
    // The rivals' rooms: each card names both legions and the rival's captain as written, each on
    // its one line (the screen check finds a name that runs out of its label).
    for (const int k : {0, 1}) {
        const std::string card = "GridRooms/" + std::to_string(k) + "/SpriteBg/";
        EXPECT_EQ(LabelIn(out, "challenge rooms", card + "TeamAlly/LabelTeamName").rfind("Tour", 0), 0u);
        EXPECT_EQ(LabelIn(out, "challenge rooms", card + "TeamEnemy/LabelTeamName"), "[b]Rival " + std::to_string(k + 1) + "[-]");
        EXPECT_EQ(LabelIn(out, "challenge rooms", card + "GridEnemy/0/ItemHasPlayer/LabelPlayerName").rfind("[b]Captain", 0), 0u);
    }
    EXPECT_EQ(LabelIn(out, "challenge list", "Scroll/Grid/0/LabelClan"), "[b]Tour Legion 1[-]");
    EXPECT_EQ(LabelIn(out, "challenge room", "ItemRoom/GridPlayers/0/ItemInfo/LabelClan"), "Tour " + own);
    EXPECT_EQ(LabelIn(out, "room list", "GridRooms/0/ItemNC/LabelName"), "[b]Captain 20[-]");
    EXPECT_EQ(LabelIn(out, "room list", "GridRooms/0/ItemNC/LabelClan"), "[b]Tour Legion 1[-]");
    EXPECT_EQ(LabelIn(out, "joined room", "ItemRoom/GridPlayers/0/ItemInfo/LabelName"), "[b]Captain 20[-]");
    EXPECT_EQ(LabelIn(out, "joined room", "ItemRoom/GridPlayers/1/ItemInfo/LabelName"), own);
}
TEST(LobbyTour, TrophyRoadFromStepThreeOnDraggedToItsEnd) {
    Tour("road", {"--lobby-arena", "1", "--lobby-score", "4000"});
}

}  // namespace
