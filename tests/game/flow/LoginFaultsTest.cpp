// Faults of the login road: a logged-out stored
// identity with a save that fails, and a lobby that refuses every login.
#include <filesystem>

#include "FlowFixture.h"

#include "session/LoginInfo.h"
#include "session/Player.h"

namespace {

LoginInfo LoggedOutAccount() {
    LoginInfo info;
    info.loginType = 1;
    info.gameId.udId = "uuid_old-device";
    info.gameId.gcId = "YJ_4711";
    info.logout = true;
    return info;
}

// From here on every save of the settings store fails, as on a full disk or
// an unwritable folder: the temporary file of the atomic replace cannot be
// made (a directory is in its place; that stops root as well).
void BreakSaves(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir / (std::string(KeelhornFileMgr::ConstSavePath) + ".tmp"));
}

int LoadingPasses() {
    // Each login pass sets the loading scene's pre-load action afresh.
    int n = 0;
    if (LoadScene::actionBefore) {
        ++n;
        LoadScene::actionBefore = nullptr;
    }
    return n;
}

TEST_F(FlowFixture, StoreChannelLoggedOutIdentityWithAFailingSaveStartsOnceAsGuest) {
    for (GameChannel channel : {GameChannel::GOOGLEPLAY, GameChannel::APPSTORE}) {
        SCOPED_TRACE(static_cast<int>(channel));
        KeelhornFileMgr::DestroyInstance();
        std::filesystem::remove_all(eng->dataDir() / (std::string(KeelhornFileMgr::ConstSavePath) + ".tmp"));
        KeelhornFileMgr::Instance().Init();
        GameConfig::GAME_CHANNEL = channel;
        LoginInfo::Save(LoggedOutAccount());
        BreakSaves(eng->dataDir());

        GameCore& core = GameCore::Instance();
        // Before the repair this recursed ToStart -> ToLoginChoose -> ToStart
        // until the stack ran out.
        core.ToStart();
        ASSERT_TRUE(core.loginInfo);
        EXPECT_EQ(core.loginInfo->loginType, 0);  // the new guest, kept in memory
        EXPECT_FALSE(core.loginInfo->logout);
        EXPECT_TRUE(core.loginInfo->needCreate);
        EXPECT_EQ(ActiveScene(), "NewLoading");
        EXPECT_EQ(LoadingPasses(), 1);
        // The store could not take it: this run goes on with the new guest, and the file still
        // holds the logged-out identity (a new start reads it).
        auto inRun = LoginInfo::Load();
        ASSERT_TRUE(inRun);
        EXPECT_FALSE(inRun->logout);
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        auto stored = LoginInfo::Load();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->logout);

        // The login path of that pass uses the identity in memory.
        core.LoginFinish(nullptr);
        for (int i = 0; i < 8; ++i) {
            monoMs += 10'000;
            core.Update();
        }
        ASSERT_TRUE(core.loginInfo);
        EXPECT_FALSE(core.loginInfo->logout);
        GameCore::DestroyInstance();
        TipTools::Reset();
    }
}

TEST_F(FlowFixture, RefusedLoginRetriesAfterAGrowingPauseThenShowsTheRestartDialog) {
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    GameCore& core = GameCore::Instance();
    core.ToStart();
    ASSERT_EQ(LoadingPasses(), 1);
    core.CheckVersion();

    int64_t pause = GameCore::LOGIN_RETRY_FIRST_PAUSE_MS;
    for (int retry = 1; retry <= GameCore::MAX_LOGIN_RETRIES; ++retry) {
        SCOPED_TRACE(retry);
        auto before = core.loginInfo;
        core.LoginFinish(nullptr);
        // Not at once: the same identity and no new pass until the pause is over.
        EXPECT_EQ(core.loginInfo, before);
        EXPECT_EQ(LoadingPasses(), 0);
        monoMs += pause - 1;
        core.Update();
        EXPECT_EQ(core.loginInfo, before);
        EXPECT_EQ(LoadingPasses(), 0);
        monoMs += 1;
        core.Update();
        // A new guest and a new login pass.
        EXPECT_NE(core.loginInfo, before);
        EXPECT_EQ(core.loginInfo->loginType, 0);
        EXPECT_EQ(LoadingPasses(), 1);
        core.Update();
        EXPECT_EQ(LoadingPasses(), 0);  // one pass per pause
        pause *= 2;
    }
    EXPECT_TRUE(TipTools::dialogs.empty());

    // One refusal more: no new pass however long one waits, the restart dialog instead.
    auto last = core.loginInfo;
    core.LoginFinish(nullptr);
    for (int i = 0; i < 10; ++i) {
        monoMs += 60'000;
        core.Update();
    }
    EXPECT_EQ(core.loginInfo, last);
    EXPECT_EQ(LoadingPasses(), 0);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs.back().title, "Warning");
    EXPECT_EQ(TipTools::dialogs.back().text, "Login Failed");
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_EQ(ActiveScene(), "NewLogin");  // the restart road
    EXPECT_EQ(core.refusedLogins, 0);      // the restarted login has its retries again
}

TEST_F(FlowFixture, ALoginThatSucceedsClearsTheRefusals) {
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    GameCore& core = GameCore::Instance();
    core.ToStart();
    core.CheckVersion();
    core.LoginFinish(nullptr);
    monoMs += GameCore::LOGIN_RETRY_FIRST_PAUSE_MS;
    core.Update();
    EXPECT_EQ(core.refusedLogins, 1);
    auto player = std::make_shared<Player>();
    player->id = "p-1";
    core.LoginFinish(player);
    EXPECT_EQ(core.refusedLogins, 0);
    // A retry pending from before never fires after the login.
    core.LoginFinish(nullptr);
    core.LoginFinish(player);
    const auto identity = core.loginInfo;
    monoMs += 60'000;
    core.Update();
    EXPECT_EQ(core.loginInfo, identity);
}

}  // namespace
