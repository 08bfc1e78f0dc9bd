// The tour of the battle's and the boot's screens: each script in
// scripts/tour/ walks its road in the executable against the sandbox and
// checks every screen and pop-up on it; a test fails on any screen-check
// finding (the script's exit status 3) and names them.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

struct Tour {
    std::string out;
    int status = -1;
};

fs::path Exe() { return fs::current_path() / "app" / "keelhorn"; }

// Runs scripts/tour/<name>.ui on the boot road against `sb`, after
// `battlesBefore` battles of their own on its battle server (to record), on
// the phone's `screen` ("WxH@dpi"; empty: the host's own).
Tour Walk(const std::string& name, const testing_support::Sandbox& sb, int battlesBefore = 0,
          const std::string& screen = {}, int seconds = 110) {
    const fs::path script = fs::path(KH_FIXTURES_DIR) / ".." / ".." / "scripts" / "tour" / (name + ".ui");
    const fs::path data = fs::temp_directory_path() / ("kh-tour-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "battles");
    if (battlesBefore > 0) {
        const std::string port = std::to_string(sb.Info()["battle"]["port"].get<int>());
        for (int i = 0; i < battlesBefore; ++i)
            road::RunCommand("'" + Exe().string() + "' --data '" + (data / "battles").string() + "' --battle 127.0.0.1:" +
                             port + " --seconds 30 --log-level error >/dev/null 2>&1");
    }
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    Tour t;
    t.out = road::RunCommand("'" + Exe().string() + "' --data '" + data.string() +
                             "' --seconds " + std::to_string(seconds) + " --log-level warning --rudder wheel --version-server '" + url +
                             "' --ca-file '" + ca + "' --ui-script '" + script.string() + "'" +
                             (screen.empty() ? "" : " --screen " + screen) + " 2>&1; echo \"exit status $?\"");
    fs::remove_all(data);
    std::smatch m;
    static const std::regex re("exit status (\\d+)\\n?$");
    if (std::regex_search(t.out, m, re)) t.status = std::stoi(m[1].str());
    return t;
}

// The screen check's findings, each with the script line that found it.
std::string Findings(const std::string& out) {
    std::string found, line;
    std::istringstream in(out);
    bool inList = false;
    while (std::getline(in, line)) {
        const bool head = line.find("screen check: ") != std::string::npos && line.find("screen check: clean") == std::string::npos;
        inList = head || (inList && line.rfind("  ", 0) == 0);
        if (inList) found += line + "\n";
    }
    return found;
}

void ExpectClean(const Tour& t, const std::string& allDone) {
    EXPECT_EQ(Findings(t.out), "");
    EXPECT_NE(t.out.find(allDone), std::string::npos) << road::Tail(t.out);
    EXPECT_EQ(t.status, 0) << road::Tail(t.out);
}

// The framework's dialog stands whole in the middle of the 1280x720 screen.
void ExpectDialogCentred(const std::string& shot) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shot, m, std::regex("Sprite Dailog/SpriteBg d=\\d+ sprite=\\S+ \\[(-?\\d+),(-?\\d+) (\\d+)x(\\d+)\\]")))
        << shot;
    const int x = std::stoi(m[1].str()), y = std::stoi(m[2].str()), w = std::stoi(m[3].str()), h = std::stoi(m[4].str());
    EXPECT_NEAR(x + w / 2, 640, 2);
    EXPECT_NEAR(y + h / 2, 360, 2);
    EXPECT_GT(w, 300);
}

// The battle road's world: a skirmish with a long ship name, robots that pick, a 3 s preparation.
std::vector<std::string> BattleRoadWorld() {
    const std::string scenario = (fs::path(KH_FIXTURES_DIR) / "tour" / "skirmish-long-name.js").string();
    return {"--lobby-arena", "1", "--battle-scenario", scenario, "--battle-frame-ms", "50",
            "--battle-robot-picks", "400", "--battle-prepare-ms", "3000"};
}

TEST(Tour, BattleRoadFromTheLoadingScreenToTheScoreBoard) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb(BattleRoadWorld());
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("battle", sb);
    ExpectClean(t, "ui-script: all 35 steps done");
    // The kill feed holds the chat lines and the kill with its long name, on the screen.
    const std::string feed = road::Snapshot(t.out, "kill and chat lines");
    EXPECT_NE(feed.find("KillTipGrid/killTip/TargetLabel d=3 \"Skerry Haven\""), std::string::npos) << feed;
    EXPECT_NE(feed.find("\"Wren:  Push A!\""), std::string::npos) << feed;
    EXPECT_NE(feed.find("\"Captain:  Hold at A while the payload rounds the north cape!\""), std::string::npos) << feed;
}

// The same road on a wide phone, where the HUD's full-screen pictures and touch areas must
// reach the side edges.
TEST(Tour, BattleRoadOnAWidePhone) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb(BattleRoadWorld());
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    ExpectClean(Walk("battle", sb, 0, "2340x1080@400"), "ui-script: all 35 steps done");
}

// A rectangle "[x,y wxh]" of the snapshot line that starts with `head`.
std::optional<std::array<int, 4>> RectOf(const std::string& shot, const std::string& head) {
    std::istringstream in(shot);
    std::string line;
    static const std::regex rect("\\[(-?\\d+),(-?\\d+) (\\d+)x(\\d+)\\]");
    while (std::getline(in, line)) {
        std::smatch m;
        if (line.find(head) == std::string::npos || !std::regex_search(line, m, rect)) continue;
        return std::array<int, 4>{std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str()), std::stoi(m[4].str())};
    }
    return std::nullopt;
}

TEST(Tour, TheTutorialsFirstLessonsAndTheMissionTipAtItsFullSize) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-rookie", "on", "--battle-scenario", "tutorial", "--battle-frame-ms", "50"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("tutorial", sb);
    ExpectClean(t, "ui-script: all 11 steps done");
    // The tip's text stands at its full size inside the tip.
    const std::string shot = road::Snapshot(t.out, "mission tip");
    const auto tip = RectOf(shot, "GuideMissionTip ");
    const auto text = RectOf(shot, "GuideMissionTip/Label d=85 \"Destory Enemy Ship!\"");
    ASSERT_TRUE(tip && text) << shot;
    EXPECT_GE((*text)[3], (*tip)[3] * 6 / 10) << shot;  // as tall as the tip's line, not a sliver of it
    EXPECT_GE((*text)[0], (*tip)[0]);
    EXPECT_LE((*text)[0] + (*text)[2], (*tip)[0] + (*tip)[2]);
}

// The whole tutorial by touches, each lesson's screen checked, to the lobby after it.
TEST(Tour, TheWholeTutorialByTouchesToTheLobby) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-rookie", "on", "--battle-scenario", "tutorial", "--battle-frame-ms", "50"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("tutorial-whole", sb, 0, {}, 240);
    ExpectClean(t, "ui-script: all 131 steps done");
    // The lessons the player meets on the way, each on its screen.
    for (const char* shot : {"forward lesson", "move to point", "text 9", "reward"})
        EXPECT_FALSE(road::Snapshot(t.out, shot).empty()) << shot;
    EXPECT_NE(road::Snapshot(t.out, "move to point").find("UIPanel/Controls/SecondSkill d="), std::string::npos);
    EXPECT_NE(road::Snapshot(t.out, "lobby after the tutorial").find("Training Progress"), std::string::npos);
}

TEST(Tour, LostLinkDialogOverTheHudAndBackToTheLobby) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-scenario", "skirmish", "--battle-frame-ms", "50",
                                 "--battle-prepare-ms", "300", "--battle-close-at", "60"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("lost-link", sb);
    ExpectClean(t, "ui-script: all 16 steps done");
    ExpectDialogCentred(road::Snapshot(t.out, "lost link"));
}

TEST(Tour, RefusedResultDialogOverTheGameOverAndItsLoginAgain) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-frame-ms", "50", "--battle-over-frame", "100"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    ASSERT_TRUE(sb.FailNext("getBattleResult", "500"));
    const Tour t = Walk("result-error", sb);
    ExpectClean(t, "ui-script: all 14 steps done");
    // The dialog stands whole in the middle of the screen, over the battle's last screen; its
    // button logged in again, into the lobby.
    const std::string shot = road::Snapshot(t.out, "result refused");
    ExpectDialogCentred(shot);
    EXPECT_NE(shot.find("\"Data error, please log in again.\""), std::string::npos) << shot;
    EXPECT_NE(road::Snapshot(t.out, "lobby after logging in again").find("ContainerBattle"), std::string::npos);
}

// A player who owns 12 ships: the pick's own row starts at the strongest, a drag takes it to either
// end, and a tap on the last ship picks it.
TEST(Tour, ShipPickOfTwelveShipsDraggedToBothEnds) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--lobby-fleet", "12", "--battle-prepare-ms", "60000"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("ship-pick", sb);
    ExpectClean(t, "ui-script: all 30 steps done");
}

TEST(Tour, ReplayListBarAndScoreBoard) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-frame-ms", "50", "--battle-over-frame", "60"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("replay", sb, 3);
    ExpectClean(t, "ui-script: all 22 steps done");
}

// How many dialogs the snapshot shows.
int DialogsIn(const std::string& shot) {
    int n = 0;
    for (size_t at = shot.find("Sprite Dailog/SpriteBg "); at != std::string::npos; at = shot.find("Sprite Dailog/SpriteBg ", at + 1)) ++n;
    return n;
}

// A battle link lost while the match pop-up is up, right after its login: the
// dialog stands over the pop-up, answers, and its button starts the game over.
TEST(Tour, LostLinkInTheMatchPopupStartsTheGameOver) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-close-at", "login"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("lost-link-match", sb);
    ExpectClean(t, "ui-script: all 14 steps done");
    const std::string shot = road::Snapshot(t.out, "lost link in the match");
    ExpectDialogCentred(shot);
    EXPECT_EQ(DialogsIn(shot), 1) << shot;
}

// A battle link lost in the ship pick, whose buttons are switched off until the
// HUD starts: the dialog still answers, and its button starts the game over.
TEST(Tour, LostLinkInTheShipPickStartsTheGameOver) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-scenario", "lost-in-pick", "--battle-prepare-ms", "30000"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("lost-link-pick", sb);
    ExpectClean(t, "ui-script: all 16 steps done");
    const std::string shot = road::Snapshot(t.out, "lost link in the ship pick");
    ExpectDialogCentred(shot);
    EXPECT_NE(shot.find("UI Root/SelectShip/"), std::string::npos) << shot;
    EXPECT_EQ(DialogsIn(shot), 1) << shot;
}

// A kick-out in battle: one dialog, with the kick's own text, not the lost link's.
TEST(Tour, AKickOutInBattleShowsItsOwnTextOnce) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-scenario", "skirmish", "--battle-frame-ms", "50",
                                 "--battle-prepare-ms", "300", "--battle-kick-at", "40"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("kick-out", sb);
    ExpectClean(t, "ui-script: all 13 steps done");
    const std::string shot = road::Snapshot(t.out, "kicked out");
    ExpectDialogCentred(shot);
    EXPECT_EQ(DialogsIn(shot), 1) << shot;
    EXPECT_NE(shot.find("\"Account Logged In Elsewhere\""), std::string::npos) << shot;
    EXPECT_EQ(shot.find("\"Disconnected\""), std::string::npos) << shot;
}

}  // namespace
