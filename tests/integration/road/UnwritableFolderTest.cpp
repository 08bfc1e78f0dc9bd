// A data folder that takes no settings, met first by the steering choice the
// command line stores before any scene: the player is told on the loading
// screen, as when the boot scene meets it, and the road goes on once answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

TEST(UnwritableFolder, TheSteeringStoredBeforeTheBootIsToldOnTheLoadingScreen) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    testing_support::Sandbox sb({"--only", "lobby", "--lobby-arena", "1"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path data = fs::temp_directory_path() / ("kh-unwritable-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // The save file's new copy cannot be made: every settings write fails, as on a full disk.
    fs::create_directories(data / "GameSavePathShip8.tmp");
    const fs::path script = data.string() + ".ui";
    std::ofstream(script) << "wait-for Dailog/SpriteBg/BtnConfirm 40\n"
                             "snapshot notice\n"
                             "tap Dailog/SpriteBg/BtnConfirm\n"
                             "wait-for ContainerBattle 40\n"
                             "quit\n";
    const std::string out = road::RunCommand("'" + exe.string() + "' --data '" + data.string() +
                                             "' --seconds 120 --log-level warning --rudder wheel --version-server '" +
                                             url + "' --ca-file '" + ca + "' --ui-script '" + script.string() + "' 2>&1");
    fs::remove_all(data);
    fs::remove(script);
    ASSERT_NE(out.find("ui-script: all 5 steps done"), std::string::npos) << road::Tail(out);
    const std::string notice = road::Snapshot(out, "notice");
    EXPECT_NE(notice.find("The game's data folder cannot be written."), std::string::npos) << notice;
    EXPECT_NE(notice.find(" LoadScene/"), std::string::npos) << notice;  // over the loading screen
}

}  // namespace

namespace {

// A battle played from the command line has no loading screen: the notice comes over
// the HUD once the capture of the screen before it has gone, and the battle plays on.
TEST(UnwritableFolder, TheSteeringStoredBeforeABattleFromTheCommandLineIsToldOverTheHud) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    testing_support::Sandbox sb({"--only", "battle", "--battle-frame-ms", "50"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string battle = "127.0.0.1:" + std::to_string(sb.Info()["battle"]["port"].get<int>());
    const fs::path data = fs::temp_directory_path() / ("kh-unwritable-battle-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "GameSavePathShip8.tmp");
    const fs::path script = data.string() + ".ui";
    std::ofstream(script) << "wait-for Dailog/SpriteBg/BtnConfirm 40\n"
                             "wait 0.5\n"
                             "snapshot notice\n"
                             "tap Dailog/SpriteBg/BtnConfirm\n"
                             "wait-gone Dailog 5\n"
                             "quit\n";
    const std::string out = road::RunCommand("'" + exe.string() + "' --data '" + data.string() + "' --battle " + battle +
                                             " --seconds 60 --log-level warning --rudder wheel --ui-script '" +
                                             script.string() + "' 2>&1");
    fs::remove_all(data);
    fs::remove(script);
    ASSERT_NE(out.find("ui-script: all 6 steps done"), std::string::npos) << road::Tail(out);
    const std::string notice = road::Snapshot(out, "notice");
    EXPECT_NE(notice.find("The game's data folder cannot be written."), std::string::npos) << notice;
    EXPECT_EQ(notice.find("Picture MaskCamera"), std::string::npos) << notice;
}

}  // namespace
