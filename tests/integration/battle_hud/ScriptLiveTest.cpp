// A UI script plays a live battle against the sandbox the way the executable
// runs it (--battle with --ui-script): one step per rendered frame of the
// headless battle's own loop, the frames on the wall clock. The wheel held
// on its rim and a skill button tapped with a second finger reach the server
// as commands; a step that fails ends the script and the battle goes on to
// its board.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "battle/hud/PlayerController.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/BattleDemo.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/support/LiveBattleFixture.h"
#include "tests/support/Sandbox.h"
#include "ui/TipTools.h"
#include "ui/UIScript.h"
#include "widgets/UICamera.h"

namespace {

using testing_support::Sandbox;

class ScriptLive : public testing_support::LiveBattleFixture {
protected:
    ScriptLive() : LiveBattleFixture("kh-script-live", RefusingLobby()) {}

    // Runs the battle with the script, the wheel stored as the steering control.
    BattleDemoReport Play(UIScript& script, std::ostringstream& out,
                          const std::function<void(BattleDemoOptions&)>& tune = nullptr) {
        engine::EngineSettings s;
        s.fixedDeltaTime = 0.1f;
        engine::Engine::Reset(s);
        KeelhornFileMgr::Instance().SaveRudder(PlayerController::RUDDER_WHEEL);
        BattleDemoOptions o;
        o.port = sb->Port("battle");
        o.resetEngine = false;
        auto next = std::chrono::steady_clock::now();
        o.frameTime = [next]() mutable {
            next += std::chrono::milliseconds(33);
            std::this_thread::sleep_until(next);
            return 1.0 / 30.0;
        };
        o.beforeFrame = [&](double dt) { script.Step(dt, out); };
        o.holdOpen = [&] { return !script.Done() && !script.Failed(); };
        o.wallLimitSeconds = 120;
        if (tune) tune(o);
        return RunHeadlessBattle(o);
    }
    struct Seen {
        bool turn3 = false;
        int cannon = 0, subGun = 0, fired = 0;
    };
    Seen Log() const {
        Seen s;
        std::ifstream in(logFile);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || j.value("ev", "") != "recv") continue;
            if (j.value("type", "") == "PB_WS_MoveCmdEx") {
                const uint32_t w = j["msg"].value("cmd", 0u);
                if (((w >> 8) & 1u) && static_cast<int>((w >> 12) & 15u) - 5 == 3) s.turn3 = true;
            } else if (j.value("type", "") == "PB_WS_FireCmd") {
                const std::string t = j["msg"].value("type", "");
                ++s.fired;
                s.cannon += t == "GUN_HE_CANNON";
                s.subGun += t == "GUN_SUB_GUN";
            }
        }
        return s;
    }
    // The scripted gunnery battle, or the server's own battle with these options.
    void StartServer(std::vector<std::string> own = {}) {
        logFile = (dataDir / "script.log").string();
        std::vector<std::string> args = {"--only", "battle", "--battle-frame-ms", "20", "--battle-log", logFile,
                                         "--battle-over-frame", "500", "--battle-total-frames", "500"};
        if (own.empty()) own = {"--battle-scenario", "gunnery"};
        args.insert(args.end(), own.begin(), own.end());
        sb = std::make_unique<Sandbox>(args);
        ASSERT_TRUE(sb->Ok()) << sb->Error();
    }
    std::string logFile;
    std::unique_ptr<Sandbox> sb;
};

TEST_F(ScriptLive, TheWheelAndASecondFingersTapReachTheServerAndAFailedStepLeavesTheBattleGoing) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string why;
    auto script = UIScript::Parse(
        "wait-for HelmGo/center 30\n"
        "wait 3\n"
        "press HelmGo/center@35,61\n"
        "wait 1\n"
        "finger 1\n"
        "tap FirstSkill\n"
        "wait 1\n"
        "finger 0\n"
        "release\n"
        "wait-for NoSuchButton 1\n"
        "hold ThirdSkill 2\n",
        why);
    ASSERT_TRUE(script) << why;
    std::ostringstream out;
    const BattleDemoReport r = Play(*script, out);
    EXPECT_TRUE(script->Failed());
    EXPECT_EQ(script->failure(), "line 10 (wait-for NoSuchButton 1): no object 'NoSuchButton' within 1 s");
    EXPECT_NE(out.str().find("the script ends, the game goes on"), std::string::npos) << out.str();
    // The battle went on to its end and its board.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.finalState, "END");
    EXPECT_TRUE(r.finalBoard);
    const Seen seen = Log();
    EXPECT_TRUE(seen.turn3);
    EXPECT_GE(seen.cannon, 1);
    EXPECT_EQ(seen.subGun, 0) << "the step after the failed one never ran";
}

TEST_F(ScriptLive, AScriptStillRunningKeepsTheRunOpenPastTheEndToReadTheBoard) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string why;
    auto script = UIScript::Parse("wait-text VICTORY 60\nsnapshot\n", why);
    ASSERT_TRUE(script) << why;
    std::ostringstream out;
    const BattleDemoReport r = Play(*script, out);
    EXPECT_TRUE(script->Done()) << script->failure();
    EXPECT_TRUE(r.finalBoard);
    const std::string printed = out.str();
    ASSERT_NE(printed.find("ui-script: snapshot at line 2:"), std::string::npos);
    EXPECT_NE(printed.find("VICTORY", printed.find("snapshot at line 2")), std::string::npos);
}

// The lines of a snapshot whose object path holds the part.
std::vector<std::string> LinesOf(const std::string& snapshot, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(snapshot);
    std::string line;
    while (std::getline(in, line))
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

// An account's first battle opens with the countdown, whose end brings the
// bottom panel and its chat input: a line typed there goes to the server when
// the input is left (a tap elsewhere, or the keyboard's return key) and comes
// back as a line of the kill feed. The HUD shows a frame rate and the
// others' type logos. Quitting through the settings dialog ends the run.
TEST_F(ScriptLive, TheFirstBattleCountsDownAChatLineGoesRoundAndQuittingEndsTheRun) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string why;
    auto script = UIScript::Parse(
        "wait-for StartUI/TimeLeft 30\n"
        "snapshot countdown\n"
        "wait-for ItemChat/BtnChat 15\n"
        "tap ItemChat/BtnChat\n"
        "type \"  hello all \"\n"
        "tap FpsLabel\n"
        "wait-text \"Captain:  hello all\" 10\n"
        "tap ItemChat/BtnChat\n"
        "type \" all ahead \"\n"
        "submit\n"
        "wait-text \"Captain:  all ahead\" 10\n"
        "snapshot chat\n"
        "tap SettingBtn\n"
        "wait-for SettingBorder/BtnConfirm 5\n"
        "tap SettingBorder/BtnConfirm\n"
        "wait 60\n",
        why);
    ASSERT_TRUE(script) << why;
    std::ostringstream out;
    const BattleDemoReport r = Play(*script, out, [](BattleDemoOptions& o) { o.lobby = false; });
    const std::string printed = out.str();
    EXPECT_FALSE(script->Failed()) << script->failure() << "\n" << printed;
    // The run ended on the quit, in the middle of the script's last wait.
    EXPECT_TRUE(r.left);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(script->CurrentLine(), 16);
    EXPECT_NE(r.finalState, "END");
    const size_t countdown = printed.find("== snapshot countdown");
    const size_t chat = printed.find("== snapshot chat");
    ASSERT_NE(countdown, std::string::npos) << printed;
    ASSERT_NE(chat, std::string::npos) << printed;
    const std::string atCountdown = printed.substr(countdown, chat - countdown);
    const std::string atChat = printed.substr(chat);
    const auto number = LinesOf(atCountdown, "StartUI/TimeLeft");
    ASSERT_EQ(number.size(), 1u) << atCountdown;
    EXPECT_TRUE(std::regex_search(number[0], std::regex("\"[123]\""))) << number[0];
    EXPECT_TRUE(LinesOf(atCountdown, "ItemChat/BtnChat").empty()) << "the bottom panel waits for the countdown's end";
    // The line the server relayed, shown once; the input was emptied when it was sent.
    EXPECT_EQ(LinesOf(atChat, "hello all").size(), 1u) << atChat;
    EXPECT_EQ(LinesOf(atChat, "all ahead").size(), 1u) << atChat;
    // A sampled frame rate, and every other ship's type logo named.
    const auto fps = LinesOf(atChat, "/FpsLabel");
    ASSERT_EQ(fps.size(), 1u);
    EXPECT_TRUE(std::regex_search(fps[0], std::regex("\"FPS[1-9][0-9]*\""))) << fps[0];
    const auto logos = LinesOf(atChat, "/TypeLogo ");
    ASSERT_FALSE(logos.empty()) << atChat;
    for (const auto& l : logos) EXPECT_TRUE(std::regex_search(l, std::regex("sprite=[^ ]*[^/ ] "))) << l;
}

// A battle with no lobby behind it shows the board from the game-over frame
// with no failure dialog.
TEST_F(ScriptLive, WithoutALobbyTheBoardComesFromTheGameOverFrameWithNoFailure) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string why;
    auto script = UIScript::Parse("wait-text VICTORY 60\n", why);
    ASSERT_TRUE(script) << why;
    std::ostringstream out;
    const BattleDemoReport r = Play(*script, out, [](BattleDemoOptions& o) { o.lobby = false; });
    EXPECT_TRUE(script->Done()) << script->failure();
    EXPECT_EQ(r.finalState, "END");
    EXPECT_TRUE(r.finalBoard);
    EXPECT_EQ(r.ownScore, 1);
    EXPECT_EQ(r.enemyScore, 0);
    EXPECT_TRUE(r.dialogs.empty()) << r.dialogs.front();
    EXPECT_FALSE(r.left);
}

// The end of a battle with no lobby behind it, as a player of level 5 sees it:
// the MVP stage names its MVP (its title goes with the name), and the board's
// button leaves the battle with the run's result still the board's.
TEST_F(ScriptLive, TheMvpStageNamesItsMvpAndTheBoardsButtonLeavesWithItsResult) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string why;
    auto script = UIScript::Parse(
        "wait-for OverStage/MvpInfo/MvpName 60\n"
        "snapshot stage\n"
        "wait 2\n"
        "snapshot later\n"
        "wait-for PopScoreTotal/BtnClose 30\n"
        "snapshot board\n"
        "tap PopScoreTotal/BtnClose\n",
        why);
    ASSERT_TRUE(script) << why;
    std::ostringstream out;
    const BattleDemoReport r = Play(*script, out, [](BattleDemoOptions& o) { o.lobby = false; });
    const std::string printed = out.str();
    EXPECT_TRUE(script->Done()) << script->failure() << "\n" << printed;
    EXPECT_TRUE(r.gameOverStage);
    EXPECT_TRUE(r.left) << printed;
    EXPECT_TRUE(r.finalBoard);
    EXPECT_EQ(r.ownScore, 1);
    EXPECT_EQ(r.enemyScore, 0);
    const size_t stage = printed.find("== snapshot stage");
    const size_t later = printed.find("== snapshot later");
    const size_t board = printed.find("== snapshot board");
    ASSERT_TRUE(stage != std::string::npos && later != std::string::npos && board != std::string::npos) << printed;
    const auto name = LinesOf(printed.substr(stage, later - stage), "MvpInfo/MvpName ");
    ASSERT_EQ(name.size(), 1u) << printed.substr(stage, later - stage);
    EXPECT_TRUE(std::regex_search(name[0], std::regex("MvpName d=[0-9]+ \"[^\"]+\""))) << name[0];
    // Wherever the title shows, the name shows under it.
    for (const auto& shot : {printed.substr(stage, later - stage), printed.substr(later, board - later), printed.substr(board)})
        if (!LinesOf(shot, "/MvpLabel ").empty()) EXPECT_EQ(LinesOf(shot, "MvpInfo/MvpName ").size(), 1u) << shot;
}

// An account's first escort battle with no lobby behind it: the lesson keeps
// its progress in the profile and sends nothing, so no failure dialog takes the
// touches; both its texts are confirmed and the controls come up.
TEST_F(ScriptLive, TheFirstEscortLessonPlaysWithoutALobbyAndSendsItNothing) {
    ASSERT_NO_FATAL_FAILURE(StartServer({"--battle-mode", "GM_Escort"}));
    int requests = 0;
    HttpConnection::transport = [&requests](const std::string&, const nlohmann::json&, HttpConnection::Reply done) {
        ++requests;
        done({{"success", false}});
    };
    auto fresh = std::make_shared<Player>();
    fresh->id = "fresh";
    fresh->name = "Fresh";
    fresh->level = 5;
    fresh->arena = 2;
    PlayerSession::SetProfile(fresh);
    struct RestoreProfile {
        ~RestoreProfile() { PlayerSession::SetProfile(nullptr); }
    } restoreProfile;
    std::string why;
    auto script = UIScript::Parse(
        "wait-text \"Welcome to Escort Mode!\" 30\n"
        "wait 2\n"
        "tap ProcGuideCb\n"
        "wait-text \"Escort the payload to the end of its route\" 10\n"
        "snapshot lesson\n"
        "wait 3\n"
        "tap ProcGuideCb\n"
        "wait-for ItemChat/BtnChat 10\n"
        "tap FirstSkill\n",
        why);
    ASSERT_TRUE(script) << why;
    std::ostringstream out;
    const BattleDemoReport r = Play(*script, out, [](BattleDemoOptions& o) { o.lobby = false; });
    EXPECT_TRUE(script->Done()) << script->failure() << "\n" << out.str();
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(r.dialogs.empty()) << r.dialogs.front();
    EXPECT_TRUE(fresh->CheckGuideFinish("escort"));
    // The lesson's texts come from the language table, never as their keys.
    EXPECT_EQ(out.str().find("HINT_"), std::string::npos) << out.str();
    // The lesson's border leaves the escort panel and the HUD under it readable.
    const std::string printed = out.str();
    const size_t lesson = printed.find("== snapshot lesson");
    ASSERT_NE(lesson, std::string::npos) << printed;
    const std::string shot = printed.substr(lesson);
    EXPECT_NE(shot.find("screen check: clean"), std::string::npos) << shot;
    EXPECT_GE(Log().fired, 1) << "the fire button took the touch";
}

TEST_F(ScriptLive, ABoundOnTheRunsTimeStopsIt) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string why;
    std::ostringstream out;
    auto waiting = UIScript::Parse("wait 60\n", why);
    ASSERT_TRUE(waiting) << why;
    const BattleDemoReport r = Play(*waiting, out, [](BattleDemoOptions& o) {
        o.lobby = false;
        o.stopAfterSeconds = 3;
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.finalState, "END");
}

// A link lost before any scene is loaded (right after the battle login): the
// dialog is drawn by a UI camera, answers, and its button ends the run rather
// than taking it into a boot road there is none of.
TEST_F(ScriptLive, ADialogBeforeAnySceneIsDrawnAndItsButtonEndsTheRun) {
    ASSERT_NO_FATAL_FAILURE(StartServer({"--battle-close-at", "login"}));
    std::string why;
    std::ostringstream out;
    auto script = UIScript::Parse("wait-text Disconnected 20\nwait 0.3\ntap Dailog/SpriteBg/BtnConfirm\nwait 5\n", why);
    ASSERT_TRUE(script) << why;
    bool drawn = false, seen = false;
    const BattleDemoReport r = Play(*script, out, [&](BattleDemoOptions& o) {
        o.lobby = false;
        auto step = o.beforeFrame;
        o.beforeFrame = [&, step](double dt) {
            if (!TipTools::dialogs.empty()) {
                seen = true;
                drawn = widgets::UICamera::mainCamera() != nullptr;
            }
            step(dt);
        };
    });
    EXPECT_TRUE(seen) << out.str();
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(r.restarted) << out.str();
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.finalState, "END");
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    EXPECT_TRUE(!scene || scene->name() != "NewLogin");
}

}  // namespace
