// The tour of the battle's and the boot's screens: each script in
// scripts/tour/ walks its road in the executable against the sandbox and
// checks every screen and pop-up on it; a test fails on any screen-check
// finding (the script's exit status 3) and names them.
#include <gtest/gtest.h>

#include <filesystem>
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
// `battlesBefore` battles of their own on its battle server (to record).
Tour Walk(const std::string& name, const testing_support::Sandbox& sb, int battlesBefore = 0) {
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
                             "' --seconds 110 --log-level warning --rudder wheel --version-server '" + url +
                             "' --ca-file '" + ca + "' --ui-script '" + script.string() + "' 2>&1; echo \"exit status $?\"");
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

TEST(Tour, BattleRoadFromTheLoadingScreenToTheScoreBoard) {
    if (!fs::exists(Exe())) GTEST_SKIP() << "no keelhorn executable at " << Exe();
    testing_support::Sandbox sb({"--lobby-arena", "1", "--battle-scenario", "skirmish", "--battle-frame-ms", "50",
                                 "--battle-robot-picks", "400", "--battle-prepare-ms", "3000"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const Tour t = Walk("battle", sb);
    ExpectClean(t, "ui-script: all 35 steps done");
    // The kill feed holds the chat lines and the kill, on the screen.
    const std::string feed = road::Snapshot(t.out, "kill and chat lines");
    EXPECT_NE(feed.find("KillTipGrid/killTip/TargetLabel"), std::string::npos) << feed;
    EXPECT_NE(feed.find("\"Wren:  Push A!\""), std::string::npos) << feed;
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

}  // namespace
