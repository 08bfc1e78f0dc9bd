// The device keeps its id: two starts of the executable with one data folder
// log in as one player, and another data folder is another player.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

using road::OwnName;
using road::RunCommand;
using road::Tail;

TEST(BootTwice, OneDataFolderIsOnePlayerOnEveryStart) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    testing_support::Sandbox sb({"--only", "lobby"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path base = fs::temp_directory_path() / ("kh-twice-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    const fs::path script = base / "lobby.ui";
    std::ofstream(script) << "wait-for ContainerBattle 40\nwait 1\nsnapshot lobby\nquit\n";
    auto boot = [&](const char* folder) {
        const fs::path data = base / folder;
        fs::create_directories(data);
        return RunCommand("'" + exe.string() + "' --data '" + data.string() +
                   "' --seconds 60 --log-level warning --version-server '" + url + "' --ca-file '" + ca +
                   "' --ui-script '" + script.string() + "' 2>&1");
    };
    const std::string first = boot("one");
    const std::string name = OwnName(first);
    ASSERT_FALSE(name.empty()) << Tail(first);
    std::string kept;
    std::getline(std::ifstream(base / "one" / "deviceId"), kept);
    EXPECT_EQ(kept.rfind("HOST_", 0), 0u) << kept;

    const std::string second = boot("one");
    EXPECT_EQ(OwnName(second), name) << Tail(second);
    std::string keptAgain;
    std::getline(std::ifstream(base / "one" / "deviceId"), keptAgain);
    EXPECT_EQ(keptAgain, kept);

    const std::string other = boot("two");
    const std::string otherName = OwnName(other);
    ASSERT_FALSE(otherName.empty()) << Tail(other);
    EXPECT_NE(otherName, name);
    fs::remove_all(base);
}

}  // namespace
