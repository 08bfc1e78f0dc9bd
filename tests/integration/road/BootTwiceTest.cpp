// The data folder across starts of the executable. The device keeps its id:
// two starts with one data folder log in as one player, and another data
// folder is another player. A folder that fills up during the first resource
// download: the client stays up and says so, leaves no half file behind, and
// the next start with room again downloads and logs in. A bound account's name with markup
// symbols in it stands in the offer as written.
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
using road::Snapshot;
using road::Tail;

// The executable beside the test, a lobby sandbox, and a scratch folder for data folders and scripts.
class BootTwice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
        sb = std::make_unique<testing_support::Sandbox>(SandboxArgs());
        ASSERT_TRUE(sb->Ok()) << sb->Error();
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path Script(const std::string& name, const std::string& steps) const {
        const fs::path p = base / name;
        std::ofstream(p) << steps;
        return p;
    }
    // One start on base/folder with the script; `shellFirst` runs in the same shell before it.
    // The output ends with the exit status as "exit=N".
    std::string Boot(const std::string& folder, const fs::path& script, const std::string& shellFirst = "",
                     const std::string& args = "") const {
        const fs::path data = base / folder;
        fs::create_directories(data);
        const std::string url = sb->Info()["lobby"]["url"].get<std::string>();
        const std::string ca = sb->Info()["lobby"]["caFile"].get<std::string>();
        return RunCommand("sh -c \"" + shellFirst + "'" + exe.string() + "' --data '" + data.string() +
                          "' --seconds 60 --log-level warning --version-server '" + url + "' --ca-file '" + ca +
                          "' " + args + " --ui-script '" + script.string() + "' 2>&1; echo exit=\\$?\"");
    }

    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    virtual std::vector<std::string> SandboxArgs() const { return {"--only", "lobby"}; }
    std::unique_ptr<testing_support::Sandbox> sb;
    const fs::path base = fs::temp_directory_path() /
                          ("kh-folder-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(BootTwice, OneDataFolderIsOnePlayerOnEveryStart) {
    const fs::path script = Script("lobby.ui", "wait-for ContainerBattle 40\nwait 1\nsnapshot lobby\nquit\n");
    const std::string first = Boot("one", script);
    const std::string name = OwnName(first);
    ASSERT_FALSE(name.empty()) << Tail(first);
    std::string kept;
    std::getline(std::ifstream(base / "one" / "deviceId"), kept);
    EXPECT_EQ(kept.rfind("HOST_", 0), 0u) << kept;

    const std::string second = Boot("one", script);
    EXPECT_EQ(OwnName(second), name) << Tail(second);
    std::string keptAgain;
    std::getline(std::ifstream(base / "one" / "deviceId"), keptAgain);
    EXPECT_EQ(keptAgain, kept);

    const std::string other = Boot("two", script);
    const std::string otherName = OwnName(other);
    ASSERT_FALSE(otherName.empty()) << Tail(other);
    EXPECT_NE(otherName, name);
}

TEST_F(BootTwice, ADownloadMeetingTheFileSizeLimitIsAFailedDownloadNotACrash) {
    const fs::path fail = Script("fail.ui", "wait-text \"data folder cannot be written\" 40\nsnapshot full\nquit\n");
    // 50 blocks: the save file fits, the first table bundle (about 87 KiB) does not.
    const std::string full = Boot("one", fail, "ulimit -f 50; ");
    EXPECT_NE(full.find("exit=0"), std::string::npos) << Tail(full);
    EXPECT_NE(Snapshot(full, "full").find("data folder cannot be written"), std::string::npos) << Tail(full);
    const fs::path data = base / "one";
    EXPECT_FALSE(fs::exists(data / "data" / "configs"));
    EXPECT_FALSE(fs::exists(data / "data" / "configs.tmp"));
    EXPECT_FALSE(fs::exists(data / "fileList"));

    const fs::path lobby = Script("lobby.ui", "wait-for ContainerBattle 40\nwait 1\nsnapshot lobby\nquit\n");
    const std::string again = Boot("one", lobby);
    EXPECT_FALSE(OwnName(again).empty()) << Tail(again);
    EXPECT_TRUE(fs::exists(data / "data" / "configs"));
    EXPECT_TRUE(fs::exists(data / "fileList"));
}

// Two phones signed in to one platform account: the first binds it to its game account; the
// second, a new guest, is offered that account during its login. The offer is answered on the
// loading screen: the lobby, with its sign-in pop-up, opens only once it is declined (under the
// offer it opened beneath its backdrop, out of reach), and taking it logs in to the bound account.
// Players past the tutorial, whose lobby opens the sign-in pop-up at login.
struct BootTwiceSeasoned : BootTwice {
    std::vector<std::string> SandboxArgs() const override { return {"--only", "lobby", "--lobby-arena", "1"}; }
};

TEST_F(BootTwiceSeasoned, APlatformAccountBoundElsewhereIsOfferedOnTheLoadingScreen) {
    const fs::path lobby = Script("lobby.ui", "wait-for ContainerBattle 40\nwait 1\nsnapshot lobby\nquit\n");
    const std::string first = Boot("one", lobby, "", "--store-account Ann --store-signin G7");
    const std::string bound = OwnName(first);
    ASSERT_FALSE(bound.empty()) << Tail(first);
    ASSERT_NE(first.find("exit=0"), std::string::npos) << Tail(first);

    struct Case {
        const char* folder;
        const char* answers;  // the taps after the offer
        bool sameAccount;
    };
    for (const Case c : {Case{"two", "tap Dailog/SpriteBg/BtnCancel\n", false},
                         Case{"three",
                              "tap Dailog/SpriteBg/BtnRetry\nwait-text \"Continue?\" 10\nwait 1\n"
                              "tap Dailog/SpriteBg/BtnRetry\nwait-for LoadScene 20\n",
                              true}}) {
        SCOPED_TRACE(c.folder);
        const fs::path offered = Script(std::string(c.folder) + ".ui",
                                        std::string("wait-text \"Load Commander?\" 40\nwait 8\ncheck-screen\n") +
                                            c.answers + "wait-for ContainerBattle 40\nwait 3\nsnapshot lobby\nquit\n");
        const std::string out = Boot(c.folder, offered, "", "--store-account Bob --store-signin G7");
        EXPECT_NE(out.find("exit=0"), std::string::npos) << Tail(out);
        const std::string name = OwnName(out);
        ASSERT_FALSE(name.empty()) << Tail(out);
        EXPECT_EQ(name == bound, c.sameAccount) << name << " / " << bound;
    }
}

// The bound account's name as a server hands it out, with markup symbols in it: both questions
// of the offer name it as written, and it is the one logged in to once both are taken.
struct BootTwiceMarked : BootTwice {
    std::vector<std::string> SandboxArgs() const override {
        return {"--only", "lobby", "--lobby-arena", "1", "--lobby-tour", "marked"};
    }
};

TEST_F(BootTwiceMarked, TheOfferNamesTheBoundAccountAsWritten) {
    const fs::path lobby = Script("lobby.ui", "wait-for ContainerBattle 40\nwait 1\nsnapshot lobby\nquit\n");
    const std::string first = Boot("one", lobby, "", "--store-account Ann --store-signin G7");
    ASSERT_NE(first.find("exit=0"), std::string::npos) << Tail(first);
    const fs::path offered =
        Script("two.ui",
               "wait-text \"Load Commander?\" 40\nwait 8\nsnapshot offer\ntap Dailog/SpriteBg/BtnRetry\n"
               "wait-text \"Continue?\" 10\nwait 1\nsnapshot warning\ntap Dailog/SpriteBg/BtnRetry\n"
               "wait-for ContainerBattle 60\nwait 1.5\ntap PopSign/SpriteBg/BtnClose\nwait 0.5\n"
               "wait-still MasterControl 5\ntap MenuPlayerInfo\nwait 2\nsnapshot own card\nquit\n");
    const std::string out = Boot("two", offered, "", "--store-account Bob --store-signin G7");
    EXPECT_NE(out.find("exit=0"), std::string::npos) << Tail(out);
    std::smatch m;
    const std::string offer = Snapshot(out, "offer");
    ASSERT_TRUE(std::regex_search(offer, m, std::regex("commander (\\[b\\]Captain \\w+\\[-\\]) \\(")))
        << offer;
    const std::string bound = m[1].str();
    EXPECT_NE(Snapshot(out, "warning").find("replaced by " + bound + ". Continue?"), std::string::npos)
        << Snapshot(out, "warning");
    EXPECT_NE(Snapshot(out, "own card").find("PlayerWindow/LabelName d="), std::string::npos) << Tail(out);
    EXPECT_NE(Snapshot(out, "own card").find("\"" + bound + "\""), std::string::npos) << Snapshot(out, "own card");
}

}  // namespace
