// The whole road as a player walks it, in the executable on the wall clock:
// keelhorn boots against one sandbox of lobby and battle server, and the
// demo's UI script taps the battle button, waits out the match pop-up, steers
// and fires the battle through the HUD, closes the reward pop-up and the
// score board, and is back in the lobby with the battle's reward on the top bar.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

using road::RunCommand;
using road::Snapshot;

// The text of a top-bar label in the snapshot titled `title`.
std::string TopBar(const std::string& out, const std::string& title, const std::string& label) {
    const size_t at = out.find("== snapshot " + title + "\n");
    if (at == std::string::npos) return "<no snapshot>";
    const size_t end = out.find("== snapshot", at + 1);
    const std::string part = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::smatch m;
    const std::regex re("TopInfo/ItemTween/" + label + " d=\\d+ \"([^\"]*)\"");
    return std::regex_search(part, m, re) ? m[1].str() : "<no label>";
}

TEST(WholeRoad, LobbyQuickMatchBattleRewardAndBackInTheLobby) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    const fs::path script = fs::path(KH_FIXTURES_DIR) / ".." / ".." / "scripts" / "demo-road.ui";
    ASSERT_TRUE(fs::exists(script)) << script;
    testing_support::Sandbox sb({"--lobby-arena", "1", "--lobby-level", "3", "--battle-scenario", "skirmish",
                                 "--battle-frame-ms", "50", "--battle-robot-picks", "400", "--battle-prepare-ms", "3000",
                                 "--battle-legion", "Iron Tide"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path data = fs::temp_directory_path() / ("kh-road-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string out = RunCommand("'" + exe.string() + "' --data '" + data.string() +
                                "' --seconds 240 --log-level warning --print-road --rudder wheel --version-server '" +
                                url + "' --ca-file '" + ca + "' --ui-script '" + script.string() + "' 2>&1");
    fs::remove_all(data);

    EXPECT_NE(out.find("ui-script: all 42 steps done"), std::string::npos) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    // The pop-up's join, then polls until the address; the result asked after the battle.
    const size_t join = out.find("lobby: send joinMatch");
    const size_t poll = out.find("lobby: send pollingMatch", join == std::string::npos ? 0 : join);
    const size_t result = out.find("lobby: send getBattleResult");
    ASSERT_NE(join, std::string::npos);
    EXPECT_NE(poll, std::string::npos);
    EXPECT_NE(result, std::string::npos);
    EXPECT_LT(out.find("== snapshot match pop-up"), join);
    EXPECT_NE(out.find("PopMatch/TableName/LabelName d=46 \"Searching for opponent\""), std::string::npos);
    EXPECT_NE(out.find("PopReward/Result/LabelResult d=66 \"VICTORY\""), std::string::npos);
    // A captain of level 3 sees the MVP stage: the MVP's name, its title and its legion.
    const std::string stage = Snapshot(out, "mvp stage");
    EXPECT_NE(stage.find("MvpName/MvpLabel"), std::string::npos) << stage;
    EXPECT_NE(stage.find("\"Captain\""), std::string::npos) << stage;
    EXPECT_NE(stage.find("\"MVP\""), std::string::npos) << stage;
    EXPECT_NE(stage.find("MvpClanLabel d=") , std::string::npos) << stage;
    EXPECT_NE(stage.find("\"Iron Tide\""), std::string::npos) << stage;
    // The pop-up shows the trophies the battle won, and the lobby's top bar rolls them up.
    const std::string reward = Snapshot(out, "reward");
    EXPECT_NE(reward.find("\"+30\""), std::string::npos) << reward;
    // The pick of the four players shows the team mate: his name, his confirmed pick and his line.
    const std::string pick = Snapshot(out, "ship pick");
    EXPECT_NE(pick.find("SpriteTB/GridShip/1/ItemName/LabelName"), std::string::npos) << pick;
    EXPECT_NE(pick.find("\"Wren\""), std::string::npos) << pick;
    EXPECT_NE(pick.find("GridShip/1/ItemSelect/SpriteReady"), std::string::npos) << pick;
    EXPECT_NE(pick.find("\"Wren ready\""), std::string::npos) << pick;
    EXPECT_EQ(pick.find("SpriteTB/GridShip/2/"), std::string::npos) << pick;  // enemies have no item in the top row
    // The reward reached the profile: trophies and gold went up.
    EXPECT_EQ(TopBar(out, "lobby", "MenuArena/LabelNum"), "0");
    EXPECT_EQ(TopBar(out, "lobby again", "MenuArena/LabelNum"), "30");  // rolled up by the trophies won
    EXPECT_NE(TopBar(out, "lobby", "MenuGold/LabelNum"), TopBar(out, "lobby again", "MenuGold/LabelNum"));
}

}  // namespace
