// The first touch in the lobby: the sign-in pop-up that the entry queue opens
// just after the battle page lies over the whole lobby, and its dark backdrop
// closes it on the press. A tap aimed at the bottom menu then lands on the
// backdrop: the pop-up goes, the page stays, and the script says what took
// the touch. Once nothing lies over the bar, its first tap switches the page,
// and quick taps on the legion search's steppers each count.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

using road::RunCommand;
using road::Snapshot;
using road::Tail;

bool Shows(const std::string& snap, const std::string& part) { return snap.find(part) != std::string::npos; }

class LobbyFirstTap : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = fs::current_path() / "app" / "keelhorn";
        if (!fs::exists(exe_)) GTEST_SKIP() << "no keelhorn executable at " << exe_;
        base_ = fs::temp_directory_path() / ("kh-first-tap-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    void TearDown() override {
        if (!base_.empty()) fs::remove_all(base_);
    }
    // A fresh player of a lobby whose sign-in reward is due, driven by the script.
    std::string Boot(const std::string& name, const std::string& script) {
        testing_support::Sandbox sb(
            {"--only", "lobby", "--lobby-score", "500", "--lobby-arena", "1", "--lobby-seasoned", "on"});
        if (!sb.Ok()) return "sandbox: " + sb.Error();
        const fs::path data = base_ / name;
        fs::create_directories(data);
        const fs::path file = base_ / (name + ".ui");
        std::ofstream(file) << script;
        return RunCommand("'" + exe_.string() + "' --data '" + data.string() +
                          "' --seconds 60 --log-level warning --version-server '" +
                          sb.Info()["lobby"]["url"].get<std::string>() + "' --ca-file '" +
                          sb.Info()["lobby"]["caFile"].get<std::string>() + "' --ui-script '" + file.string() +
                          "' 2>&1");
    }
    fs::path exe_, base_;
};

TEST_F(LobbyFirstTap, TheSignInBackdropTakesTheTouchAndTheScriptSaysSo) {
    const std::string out = Boot("covered",
                                 "wait-for ContainerBattle 40\n"
                                 "wait-for PopSign/BtnDisable 5\n"
                                 "wait-still PopSign 5\n"
                                 "snapshot before\n"
                                 "tap BtnLegion\n"
                                 "wait-gone PopSign 5\n"
                                 "wait-still MasterControl 5\n"
                                 "snapshot closed\n"
                                 "tap BtnLegion\n"
                                 "wait-for N_ContainerClan 5\n"
                                 "quit\n");
    const std::string before = Snapshot(out, "before");
    ASSERT_TRUE(Shows(before, "PopSign/SpriteBg/BtnGet")) << Tail(out);
    EXPECT_TRUE(Shows(before, "BottomMenu/ItemTween/BtnLegion"));
    EXPECT_NE(out.find("(tap BtnLegion): the touch lands on Lobby/UI Root/MasterControl/PopSign/BtnDisable, which lies "
                       "over Lobby/UI Root/MasterControl/BottomMenu/ItemTween/BtnLegion"),
              std::string::npos)
        << Tail(out);
    const std::string closed = Snapshot(out, "closed");
    EXPECT_FALSE(Shows(closed, "PopSign")) << closed;
    EXPECT_TRUE(Shows(closed, "ContainerBattle/"));
    EXPECT_FALSE(Shows(closed, "N_ContainerClan"));
    // Nothing lies over the bar any more: the next tap is the bar's, and says nothing.
    EXPECT_EQ(out.find("the touch lands on", out.find("== snapshot closed")), std::string::npos) << Tail(out);
    EXPECT_NE(out.find("ui-script: all 11 steps done"), std::string::npos) << Tail(out);
}

TEST_F(LobbyFirstTap, WithThePopUpClosedTheFirstMenuTapSwitchesThePage) {
    const std::string out = Boot("closed",
                                 "wait-for ContainerBattle 40\n"
                                 "wait-for PopSign/SpriteBg/BtnClose 5\n"
                                 "wait-still PopSign 5\n"
                                 "tap PopSign/SpriteBg/BtnClose\n"
                                 "wait-gone PopSign 5\n"
                                 "tap BtnLegion\n"
                                 "wait-for N_ContainerClan 5\n"
                                 "wait-still MasterControl 5\n"
                                 "snapshot legion\n"
                                 "quit\n");
    EXPECT_EQ(out.find("the touch lands on"), std::string::npos) << Tail(out);
    const std::string legion = Snapshot(out, "legion");
    EXPECT_TRUE(Shows(legion, "N_ContainerClan/")) << Tail(out);
    EXPECT_FALSE(Shows(legion, "ContainerBattle/"));
    EXPECT_NE(out.find("ui-script: all 10 steps done"), std::string::npos) << Tail(out);
}

// Quick taps on the legion search's steppers, closer together than the
// panel's fixed step: each one counts.
TEST_F(LobbyFirstTap, QuickStepperTapsOnTheLegionSearchEachCount) {
    const std::string out = Boot("steppers",
                                 "wait-for ContainerBattle 40\n"
                                 "wait-for PopSign/SpriteBg/BtnClose 5\n"
                                 "wait-still PopSign 5\n"
                                 "tap PopSign/SpriteBg/BtnClose\n"
                                 "wait-gone PopSign 5\n"
                                 "tap BtnLegion\n"
                                 "wait-for AdSearchBtn 10\n"
                                 "wait-still MasterControl 5\n"
                                 "tap AdSearchBtn\n"
                                 "wait-still MasterControl 5\n"
                                 "tap BeginPlusBtn\n"
                                 "tap BeginPlusBtn\n"
                                 "tap BeginPlusBtn\n"
                                 "tap PointPlusBtn\n"
                                 "tap PointPlusBtn\n"
                                 "wait-still MasterControl 5\n"
                                 "snapshot steppers\n"
                                 "quit\n");
    const std::string snap = Snapshot(out, "steppers");
    EXPECT_TRUE(Shows(snap, "AdvGrid/MemRow/MinMem d=15 \"4\"")) << Tail(out);
    EXPECT_TRUE(Shows(snap, "AdvGrid/PointRow/PointReq d=15 \"1000\"")) << snap;
    EXPECT_EQ(out.find("the touch lands on"), std::string::npos) << Tail(out);
}

}  // namespace
