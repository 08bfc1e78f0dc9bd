// A data folder that fills up during the first resource download: the client
// stays up and says so, leaves no half file behind, and the next start with
// room again downloads and logs in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

using road::OwnName;
using road::RunCommand;
using road::Snapshot;
using road::Tail;

TEST(FullDataFolder, ADownloadMeetingTheFileSizeLimitIsAFailedDownloadNotACrash) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    testing_support::Sandbox sb({"--only", "lobby"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path base = fs::temp_directory_path() / ("kh-full-" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path data = base / "data";
    fs::create_directories(data);
    const fs::path failScript = base / "fail.ui";
    std::ofstream(failScript) << "wait-text \"data folder cannot be written\" 40\nsnapshot full\nquit\n";
    const fs::path lobbyScript = base / "lobby.ui";
    std::ofstream(lobbyScript) << "wait-for ContainerBattle 40\nwait 1\nsnapshot lobby\nquit\n";
    auto boot = [&](const std::string& limit, const fs::path& script) {
        return RunCommand("sh -c \"" + limit + "'" + exe.string() + "' --data '" + data.string() +
                          "' --seconds 60 --log-level warning --version-server '" + url + "' --ca-file '" + ca +
                          "' --ui-script '" + script.string() + "' 2>&1; echo exit=\\$?\"");
    };

    // 50 KiB: the save file fits, the first table bundle (about 87 KiB) does not.
    const std::string full = boot("ulimit -f 50; ", failScript);
    EXPECT_NE(full.find("exit=0"), std::string::npos) << Tail(full);
    EXPECT_NE(Snapshot(full, "full").find("data folder cannot be written"), std::string::npos) << Tail(full);
    EXPECT_FALSE(fs::exists(data / "data" / "configs"));
    EXPECT_FALSE(fs::exists(data / "data" / "configs.tmp"));
    EXPECT_FALSE(fs::exists(data / "fileList"));

    const std::string again = boot("", lobbyScript);
    EXPECT_FALSE(OwnName(again).empty()) << Tail(again);
    EXPECT_TRUE(fs::exists(data / "data" / "configs"));
    EXPECT_TRUE(fs::exists(data / "fileList"));
    fs::remove_all(base);
}

}  // namespace
