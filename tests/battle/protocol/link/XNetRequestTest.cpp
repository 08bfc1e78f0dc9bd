// The loading overlay of a blocking request: shown while a reply type is
// awaited, hidden when every awaited reply came or the link failed.
#include <gtest/gtest.h>

#include "battle/protocol/XNetRequest.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "proto/all_msg.pb.h"

namespace {

// Drives the request singleton against a small hand-built scene and reads the result from the
// overlay's active flag and IsWaiting(). SetUp builds the scene anew for each test; Request then
// opens waits by reply type, and OnMessageHandled closes them. No reply is received here: the
// tests call the handler directly with a type number.
struct XNetRequestFixture : ::testing::Test {
    void SetUp() override {
        auto* root = engine::GameObject::Create("UI Root");
        auto* panel = engine::GameObject::Create("OverLayerPanel");
        loading = engine::GameObject::Create("LoadingUI", &panel->transform());
        // Starts hidden, so an active overlay later can only come from a request.
        loading->SetActive(false);
        (void)root;
        // The singleton outlives each fixture, so waits left by an earlier test would keep
        // IsWaiting() true here.
        XNetRequest::instance().mWaitResponseTypes.clear();
    }
    // Built with the fixture, before SetUp creates objects.
    engine::testkit::ScopedEngine eng;
    engine::GameObject* loading = nullptr;
};

TEST_F(XNetRequestFixture, OverlayStaysUntilEveryAwaitedReplyIsHandled) {
    XNetRequest& r = XNetRequest::instance();
    all_msg::PB_WS_CS_GameplayPing ping;
    XNetRequest::Request(all_msg::MT_PB_WS_CS_GameplayPing, all_msg::MT_PB_WS_SC_GameplayPong, ping);
    XNetRequest::Request(all_msg::MT_PB_WS_CS_StartGame, all_msg::MT_PB_WS_SC_DynamicGameInfo,
                         all_msg::PB_WS_CS_StartGame());
    EXPECT_TRUE(loading->activeSelf());
    ASSERT_TRUE(r.mLocker);
    // The overlay began under OverLayerPanel, so this shows it was moved.
    EXPECT_EQ(r.mLocker->transform().parent(), &engine::GameObject::Find("UI Root")->transform());

    // Two waits are open; this closes one, leaving DynamicGameInfo to hold the overlay up.
    r.OnMessageHandled(all_msg::MT_PB_WS_SC_GameplayPong);
    EXPECT_TRUE(loading->activeSelf());
    r.OnMessageHandled(all_msg::MT_PB_WS_SC_DynamicGameInfo);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(r.IsWaiting());
}

TEST_F(XNetRequestFixture, FailedOrLostLinkEndsEveryWait) {
    XNetRequest& r = XNetRequest::instance();
    XNetRequest::Request(all_msg::MT_PB_WS_CS_StartGame, all_msg::MT_PB_WS_SC_DynamicGameInfo,
                         all_msg::PB_WS_CS_StartGame());
    XNetRequest::Request(all_msg::MT_PB_WS_CS_StartGame, all_msg::MT_PB_WS_SC_GameOver, all_msg::PB_WS_CS_StartGame());
    // One call ends both waits, whereas a handled reply above ended just its own.
    r.OnMessageHandled(2);
    EXPECT_FALSE(r.IsWaiting());
    EXPECT_FALSE(loading->activeSelf());
}

TEST_F(XNetRequestFixture, RequestThatCannotBeBuiltAwaitsNothing) {
    // A login without its required fields is not sent, and nothing waits for its answer.
    XNetRequest::Request(all_msg::MT_PB_WS_CS_Login, all_msg::MT_PB_WS_SC_LoginSucceed, all_msg::PB_WS_CS_Login());
    EXPECT_FALSE(XNetRequest::instance().IsWaiting());
    EXPECT_FALSE(loading->activeSelf());
}

}  // namespace
