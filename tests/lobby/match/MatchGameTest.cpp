// The match client's chain ends in an answer or tells its caller why not:
// a refusal, a request that ended without a reply, a battle address that
// does not parse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "lobby/match/MatchGame.h"
#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/support/ScriptedLobby.h"

namespace {

using testing_support::Packed;

PollingMatchRes AddressReply() {
    PollingMatchRes r;
    r.success = true;
    r.serverUrl = "127.0.0.1:8102";
    return r;
}

struct MatchChain : ::testing::Test, testing_support::ScriptedLobby {
    std::vector<std::string> results;   // "<answer>/<remaining>"
    std::vector<std::string> failures;  // "<kind>:<path>"
    std::vector<std::string> failureTexts;
    std::vector<std::function<void()>> delayed;
    int battles = 0;

    void SetUp() override {
        Install();
        auto me = std::make_shared<Player>();
        me->id = "p1";
        PlayerSession::player = me;
        FlowSeam::toBattle = [this] { ++battles; };
        FlowSeam::delayInvoke = [this](std::function<void()> f, float seconds) {
            EXPECT_FLOAT_EQ(seconds, MatchGame::POLL_INTERVAL);
            delayed.push_back(std::move(f));
        };
    }
    void TearDown() override {
        FlowSeam::toBattle = nullptr;
        FlowSeam::delayInvoke = nullptr;
        PlayerSession::player = nullptr;
        Remove();
    }
    std::shared_ptr<MatchGame> Game(bool withFailure = true) {
        MatchGame::Failed failed;
        if (withFailure)
            failed = [this](const MatchGame::Failure& f) {
                static const char* kinds[] = {"refused", "no reply", "bad address"};
                failures.push_back(std::string(kinds[static_cast<int>(f.kind)]) + ":" + f.path);
                failureTexts.push_back(f.text);
            };
        return std::make_shared<MatchGame>(
            "p1", [this](const std::string& a, int n) { results.push_back(a + "/" + std::to_string(n)); },
            std::move(failed));
    }
    void Reply(const char* path, const std::string& json) {
        Pump();
        ASSERT_TRUE(client->Answer(path, 200, Packed(json)));
        Pump();
    }
};

TEST_F(MatchChain, JoinWaitPollsAtOnceThenEveryTwoSecondsUntilAnAddress) {
    Game()->StartMatch();
    Reply("joinMatch", R"({"ts":1,"success":true,"serverUrl":"WAIT"})");
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"WAIT","remain":12})");
    ASSERT_EQ(delayed.size(), 1u);
    delayed.back()();
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"[::1]:8102","remain":0})");
    EXPECT_EQ(results, (std::vector<std::string>{"WAIT/12", "[::1]:8102/0"}));
    EXPECT_EQ(GameConfig::SERVER, "::1");
    EXPECT_EQ(GameConfig::BAT_PORT, 8102);
    EXPECT_EQ(battles, 1);
    EXPECT_TRUE(failures.empty());
    // "matchRegion" goes as the stored integer, 0 when none was chosen.
    EXPECT_NE(client->sent.front().body.find(R"("matchRegion":0)"), std::string::npos);
}

TEST_F(MatchChain, RefusalsLostRepliesAndBadAddressesReachTheCaller) {
    struct Case {
        const char* name;
        bool join;        // the chain starts with "joinMatch"
        long status;
        const char* reply;
        const char* failure;
    } cases[] = {
        {"join refused", true, 200, R"({"ts":1,"success":false,"errorCode":20})", "refused:joinMatch"},
        {"poll refused", false, 200, R"({"ts":1,"success":false})", "refused:pollingMatch"},
        {"join failed", true, 500, "", "no reply:joinMatch"},
        {"poll closed", false, 404, "", "no reply:pollingMatch"},
        {"no port", false, 200, R"({"ts":1,"success":true,"serverUrl":"battle.test"})", "bad address:pollingMatch"},
        {"port 0", false, 200, R"({"ts":1,"success":true,"serverUrl":"battle.test:0"})", "bad address:pollingMatch"},
        {"v6 bare", false, 200, R"({"ts":1,"success":true,"serverUrl":"::1:8102"})", "bad address:pollingMatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        results.clear();
        HttpConnection::Instance().Init();
        auto game = Game();
        if (c.join) game->StartMatch();
        else game->StartPolling();
        Pump();
        ASSERT_TRUE(client->Answer(c.join ? "joinMatch" : "pollingMatch", c.status,
                                   c.reply[0] ? Packed(c.reply) : std::string()));
        Pump();
        EXPECT_EQ(failures, std::vector<std::string>{c.failure});
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(delayed.empty());
        EXPECT_EQ(battles, 0);
    }
    EXPECT_NE(failureTexts.back().find("\"::1:8102\""), std::string::npos) << failureTexts.back();
}

// Nobody listening for failures: a bad address ends the chain as "END", so
// the waiting screen shows its dialog; a poll that is never answered ends in
// the transport's give-up.
TEST_F(MatchChain, WithoutAFailureActionABadAddressEndsAsEnd) {
    Game(false)->StartPolling();
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"battle.test:99999"})");
    EXPECT_EQ(results, std::vector<std::string>{"END/0"});
    EXPECT_EQ(battles, 0);

    Game()->StartPolling();
    Pump();
    monoMs += 15'000;
    Pump();
    monoMs += 15'000;
    Pump();
    EXPECT_EQ(failures, std::vector<std::string>{"no reply:pollingMatch"});
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
}

// A newer chain takes over: the older one's pending re-poll and late reply
// do nothing, so two chains never poll side by side.
TEST_F(MatchChain, ANewerChainMakesTheOlderOnesRepollAndReplyStale) {
    auto older = Game();
    older->StartPolling();
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"WAIT","remain":9})");
    ASSERT_EQ(delayed.size(), 1u);
    auto newer = Game();
    newer->StartPolling();
    Pump();
    const size_t sentBefore = client->sent.size();
    delayed[0]();  // the older chain's re-poll comes due
    Pump();
    EXPECT_EQ(client->sent.size(), sentBefore);
    older->PollingMatch(AddressReply());
    EXPECT_EQ(battles, 0);
    EXPECT_FALSE(older->Current());
    EXPECT_TRUE(newer->Current());
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"127.0.0.1:8102","remain":0})");
    EXPECT_EQ(battles, 1);
    EXPECT_EQ(results, (std::vector<std::string>{"WAIT/9", "127.0.0.1:8102/0"}));
}

// A restart of the lobby client (the "log in again" dialog while the match
// pop-up polls) ends the chain: its re-poll due after the restart sends
// nothing, so no battle starts in the middle of the next login pass.
TEST_F(MatchChain, ARestartOfTheTransportEndsTheChain) {
    auto game = Game();
    game->StartMatch();
    Reply("joinMatch", R"({"ts":1,"success":true,"serverUrl":"WAIT"})");
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"WAIT","remain":4})");
    ASSERT_EQ(delayed.size(), 1u);
    HttpConnection::Instance().Init();
    const size_t sentBefore = client->sent.size();
    delayed[0]();
    Pump();
    EXPECT_EQ(client->sent.size(), sentBefore);
    EXPECT_FALSE(game->Current());
    game->PollingMatch(AddressReply());
    EXPECT_EQ(battles, 0);
    // A chain started after the restart runs as any other.
    Game()->StartPolling();
    Reply("pollingMatch", R"({"ts":1,"success":true,"serverUrl":"127.0.0.1:8102","remain":0})");
    EXPECT_EQ(battles, 1);
}

}  // namespace
