// Choice of the login identity, login completion, refused and unreadable
// identities, and the language choice.
#include "FlowFixture.h"

#include "core/ShipOutside.h"
#include "core/TextTool.h"

#include "session/ChatSocket.h"
#include "session/LoginInfo.h"
#include "session/Player.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostActivity.h"
#include "session/LobbyMarks.h"

namespace {

LoginInfo StoredAccount() {
    LoginInfo info;
    info.loginType = 1;
    info.gameId.udId = "uuid_old-device";
    info.gameId.gcId = "YJ_4711";
    info.needCreate = false;
    return info;
}

std::string Stored(const std::string& key) {
    return KeelhornFileMgr::Instance().LoadByKey(key).value_or("");
}

TEST_F(FlowFixture, StoredIdentityKeepsItsMemberOrder) {
    LoginInfo info = StoredAccount();
    info.gameId.adId = "idfa_1";
    info.gameId.openId = "o";
    info.gameId.unionId = "u";
    info.logout = true;
    LoginInfo::Save(info);
    const std::string text =
        R"({"loginType":1,"gameId":{"udId":"uuid_old-device","adId":"idfa_1","gcId":"YJ_4711",)"
        R"("openId":"o","unionId":"u"},"needCreate":false,"logout":true})";
    EXPECT_EQ(Stored("loginInfo2"), text);
    auto back = LoginInfo::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), text);
}

TEST_F(FlowFixture, EachChannelPicksItsIdentity) {
    HostDevice::Current().deviceIds = {"uuid_dev1", "idfa_ad1"};
    // The channel logins' account: the channel id and user id on the aggregator, the overseas id.
    dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy()).sdkId = "chan1";
    LoginInfo::Save(StoredAccount());
    struct Row { GameChannel channel; bool reusesStored; int loginType; const char* device; const char* account; };
    const Row rows[] = {
        {GameChannel::TEST, false, 0, "uuid_dev1", nullptr},     {GameChannel::YJ, false, 1, nullptr, "YJ_chan1"},
        {GameChannel::HWOVERSEA, false, 1, nullptr, "HWOS_chan1"}, {GameChannel::APPSTORE, true, 1, nullptr, nullptr},
        {GameChannel::GOOGLEPLAY, true, 1, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.channel));
        LoginInfo::Save(StoredAccount());
        GameConfig::GAME_CHANNEL = r.channel;
        GameCore& core = GameCore::Instance();
        core.ToStart();
        ASSERT_TRUE(core.loginInfo);
        EXPECT_EQ(core.loginInfo->loginType, r.loginType);
        if (r.reusesStored) {
            EXPECT_EQ(core.loginInfo->ToJson(), StoredAccount().ToJson());
        } else {
            EXPECT_TRUE(core.loginInfo->needCreate);
            EXPECT_FALSE(core.loginInfo->logout);
            if (r.device) {
                EXPECT_EQ(core.loginInfo->gameId.udId, r.device);
                EXPECT_EQ(core.loginInfo->gameId.adId, "idfa_ad1");
            } else {
                EXPECT_FALSE(core.loginInfo->gameId.udId);
            }
            if (r.account) EXPECT_EQ(core.loginInfo->gameId.gcId, r.account);
            else EXPECT_FALSE(core.loginInfo->gameId.gcId);
            // Created identities are saved at once.
            EXPECT_EQ(Stored("loginInfo2"), core.loginInfo->ToJson());
        }
        // Every login pass goes through the loading scene with a fresh steering.
        EXPECT_EQ(ActiveScene(), "NewLoading");
        EXPECT_EQ(LoadScene::forwardSceneName, "NewOutside");
        EXPECT_EQ(LoadScene::bgIndex, 0);
        EXPECT_FALSE(LoadScene::canForward);
        EXPECT_TRUE(LoadScene::id.empty());
        EXPECT_TRUE(LoadScene::actionBefore != nullptr);
    }
}

TEST_F(FlowFixture, StoreChannelWithoutOrWithLoggedOutIdentityStartsAsGuest) {
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    GameCore& core = GameCore::Instance();
    core.ToStart();  // nothing stored
    ASSERT_TRUE(core.loginInfo);
    EXPECT_EQ(core.loginInfo->loginType, 0);
    EXPECT_TRUE(core.loginInfo->needCreate);

    LoginInfo out = StoredAccount();
    out.logout = true;
    LoginInfo::Save(out);
    core.ToStart();
    ASSERT_TRUE(core.loginInfo);
    EXPECT_EQ(core.loginInfo->loginType, 0);
    EXPECT_FALSE(core.loginInfo->logout);
    auto stored = LoginInfo::Load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ToJson(), core.loginInfo->ToJson());
    EXPECT_EQ(ActiveScene(), "NewLoading");
}

TEST_F(FlowFixture, LoginCompletesIntoTheLobbyState) {
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    GameCore& core = GameCore::Instance();
    core.ToStart();
    core.CheckVersion();
    EXPECT_EQ(core.state, CoreState::CHECK_VERSION);

    auto player = std::make_shared<Player>();
    player->id = "p-42";
    player->wordsFilter = false;
    core.LoginFinish(player);
    EXPECT_EQ(core.state, CoreState::MAINUI);
    EXPECT_EQ(core.pd, player);
    EXPECT_EQ(LoadScene::id, "p-42");  // the store bridge reported ready
    EXPECT_TRUE(GameConfig::LANGUAGE_FILTER);
    EXPECT_TRUE(BattlePanelMarks::isLogin);
    EXPECT_EQ(player->gameNewGuide, "000000000000000");
    auto stored = LoginInfo::Load();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->needCreate);
    EXPECT_TRUE(core.pushSystem);
    EXPECT_TRUE(ChatSocket::created);
}

// The top bar's task gold at login comes from the profile's finished quests
// and the lobby table's rewards; a task or an arena the table lacks adds nothing.
TEST_F(FlowFixture, LoginGoldOfFinishedTasksComesFromTheTaskTable) {
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    TopInfoMarks::goldAddByTask = -7;
    GameCore& core = GameCore::Instance();
    core.ToStart();
    core.CheckVersion();
    auto player = std::make_shared<Player>();
    player->id = "p-43";
    player->finishedQuest = nlohmann::json::parse(
        R"([{"tid":0,"count":3,"arena":1},{"tid":1,"count":1,"arena":0},{"tid":100000,"arena":0},)"
        R"({"tid":0,"arena":1000},{"tid":-1,"arena":-1},"broken"])");
    core.LoginFinish(player);
    const auto& tasks = ShipOutsideDB::shipOutside.taskInfo;
    ASSERT_GE(tasks.size(), 2u);
    ASSERT_GE(tasks[0].rewards.size(), 2u);
    ASSERT_GE(tasks[1].rewards.size(), 1u);
    const int gold = tasks[0].rewards[1] + tasks[1].rewards[0];
    ASSERT_GT(gold, 0);
    EXPECT_EQ(TopInfoMarks::goldAddByTask, gold);
    ASSERT_EQ(TaskFinishPop::finishedQuest.size(), 5u);  // the task pop-up's list, in order
    EXPECT_EQ(TaskFinishPop::finishedQuest[0]["count"], 3);

    // No finished quests: no task gold.
    player->finishedQuest = nlohmann::json::array();
    core.LoginFinish(player);
    EXPECT_EQ(TopInfoMarks::goldAddByTask, 0);
}

TEST_F(FlowFixture, LoginReplyRoadThroughTheLobbyTransport) {
    std::vector<nlohmann::json> replies = {
        {{"success", false}, {"ts", 1'700'000'000}},
        {{"success", true}, {"ts", 1'700'000'000 - 100}, {"id", "p-7"}, {"arena", 3}},
    };
    size_t next = 0;
    HttpConnection::transport = [&](const std::string& path, const nlohmann::json& params,
                                    HttpConnection::Reply done) {
        EXPECT_EQ(path, "login");
        EXPECT_TRUE(params.contains("gameId"));
        EXPECT_EQ(params["bundleId"], "com.keelhorn.test");
        done(replies.at(next++));
    };
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    GameCore& core = GameCore::Instance();
    HttpConnection::Instance().Init();
    core.ToStart();
    core.CheckVersion();  // version check without a service completes at once and logs in
    for (int i = 0; i < 6 && core.state != CoreState::MAINUI; ++i) HttpConnection::Instance().Update();
    // The refusal starts a new pass after a pause; the loading scene runs the check again.
    EXPECT_EQ(core.state, CoreState::CHECK_VERSION);
    LoadScene::actionBefore = nullptr;
    monoMs += GameCore::LOGIN_RETRY_FIRST_PAUSE_MS;
    core.Update();
    ASSERT_TRUE(LoadScene::actionBefore);
    LoadScene::actionBefore();
    for (int i = 0; i < 6 && core.state != CoreState::MAINUI; ++i) HttpConnection::Instance().Update();
    ASSERT_EQ(core.state, CoreState::MAINUI);
    EXPECT_EQ(core.pd->id, "p-7");
    EXPECT_EQ(GameTime::timeDif, 100);  // set from "ts" before the profile arrived
}

TEST_F(FlowFixture, RefusedLoginKeepsAnEstablishedIdentityRecoverable) {
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    LoginInfo::Save(StoredAccount());
    GameCore& core = GameCore::Instance();
    core.ToStart();
    core.LoginFinish(nullptr);
    EXPECT_EQ(Stored(GameCore::REFUSED_LOGIN_KEY), StoredAccount().ToJson());
    monoMs += GameCore::LOGIN_RETRY_FIRST_PAUSE_MS;  // the retry's pause
    core.Update();

    // A new guest takes the login key; the refused account is kept aside.
    auto now = LoginInfo::Load();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->loginType, 0);
    EXPECT_TRUE(now->needCreate);
    EXPECT_EQ(Stored(GameCore::REFUSED_LOGIN_KEY), StoredAccount().ToJson());
    EXPECT_EQ(ActiveScene(), "NewLoading");
    EXPECT_FALSE(core.pd);

    // The fresh guest being refused in turn has no account to keep.
    core.LoginFinish(nullptr);
    monoMs += 2 * GameCore::LOGIN_RETRY_FIRST_PAUSE_MS;
    core.Update();
    EXPECT_EQ(Stored(GameCore::REFUSED_LOGIN_KEY), StoredAccount().ToJson());
}

TEST_F(FlowFixture, UnreadableStoredIdentityIsKeptBeforeANewGuestReplacesIt) {
    GameConfig::GAME_CHANNEL = GameChannel::APPSTORE;
    const std::string broken = R"({"loginType":1,"gameId":{"udId":"uuid_x","gcId":"YJ_9")";
    KeelhornFileMgr::Instance().SaveKeyValue("loginInfo2", broken);
    GameCore& core = GameCore::Instance();
    core.ToStart();
    ASSERT_TRUE(core.loginInfo);
    EXPECT_EQ(core.loginInfo->loginType, 0);
    EXPECT_EQ(Stored(GameCore::UNREADABLE_LOGIN_KEY), broken);
    EXPECT_EQ(Stored("loginInfo2"), core.loginInfo->ToJson());
}

TEST_F(FlowFixture, LogoutMarksTheIdentityAndStartsOver) {
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    LoginInfo::Save(StoredAccount());
    GameCore& core = GameCore::Instance();
    core.ToStart();
    core.pd = std::make_shared<Player>();
    ChatSocket::ResetForTests();
    ChatSocket::Init("none");  // no address: the queue works, nothing connects
    ChatSocket::Receive("NEW_MAIL", nullptr);
    ASSERT_EQ(ChatSocket::QueueSize(), 1u);
    core.Logout();
    EXPECT_FALSE(core.pd);
    EXPECT_EQ(ChatSocket::QueueSize(), 0u);  // the old account's push events are gone
    ChatSocket::ResetForTests();
    ASSERT_TRUE(core.loginInfo);
    EXPECT_EQ(core.loginInfo->loginType, 0);  // the logged-out account gave way to a guest
}

TEST_F(FlowFixture, LanguageFromTheDeviceOrTheStore) {
    struct Case { const char* device; const char* language; };
    for (Case c : {Case{"zh-Hant", "zhk"}, Case{"zh-Hans", "zh"}, Case{"zh", "zh"}, Case{"fr-FR", "en"} /* no French table */,
                   Case{"zh-TW", "zhk"}, Case{"", "zh"} /* the bridge reports zh-Hans */,
                   Case{"-x", "en"} /* unreadable */}) {
        HostDevice::Current().language = c.device;
        KeelhornFileMgr::Instance().SaveLanguage("");
        GameCore::Instance().InitLanguage();
        EXPECT_EQ(CoreSeam::CurrentLanguage(), c.language) << c.device;
    }
    // The device's choice is saved, after the fall-back; a stored one is kept as it is.
    HostDevice::Current().language = "fr-FR";
    KeelhornFileMgr::Instance().SaveLanguage("");
    GameCore::Instance().InitLanguage();
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadLanguage().value_or(""), "en");
    KeelhornFileMgr::Instance().SaveLanguage("de");
    GameCore::Instance().InitLanguage();
    EXPECT_EQ(TextTool::Instance().currentLanguage, "en");
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadLanguage().value_or(""), "de");
}

}  // namespace

namespace {

TEST_F(FlowFixture, StartRegistersWithTheBridgeOrOpensTheServerPicker) {
    GameConfig::Init(GameConfigMode::LAN, "1.0");  // test configurations pick a server first
    GameCore::Instance().Init();
    EXPECT_EQ(ActiveScene(), "ChooseServer");
    EXPECT_EQ(NativeMgr::Instance().initCount, 0);

    GameConfig::Init(GameConfigMode::RELEASE, "1.0");
    GameCore::Instance().Init();
    // The host bridge reports its login at once: the login pass starts.
    EXPECT_EQ(NativeMgr::Instance().initCount, 1);
    EXPECT_EQ(ActiveScene(), "NewLoading");
    EXPECT_NE(GameConfig::CHECK_VERSION_URL.find("version.json?env=release"), std::string::npos);

    // A platform account change restarts through the boot scene.
    LoadScene::id = "p-1";
    HostActivity::Current().SendOrder({"change"});
    NativeMgr::Instance().PumpHost();
    EXPECT_EQ(ActiveScene(), "NewLogin");
    EXPECT_TRUE(LoadScene::id.empty());
}

}  // namespace

namespace {

TEST_F(FlowFixture, BackInTheAppDuringTheChannelLoginStartsItAgainOnTwoChannels) {
    struct Case {
        GameChannel channel;
        CoreState state;
        bool again;
    };
    const Case cases[] = {
        {GameChannel::YJ, CoreState::INIT, true},          {GameChannel::HWOVERSEA, CoreState::INIT, true},
        {GameChannel::GOOGLEPLAY, CoreState::INIT, false}, {GameChannel::TEST, CoreState::INIT, false},
        {GameChannel::YJ, CoreState::CHECK_VERSION, false}, {GameChannel::HWOVERSEA, CoreState::MAINUI, false},
    };
    GameConfig::Init(GameConfigMode::RELEASE, "1.0");
    GameCore& core = GameCore::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.channel) << " " << CoreStateName(c.state));
        GameConfig::GAME_CHANNEL = c.channel;
        core.SetState(c.state);
        const int before = NativeMgr::Instance().initCount;
        core.OnPuase(true);
        core.OnPuase(false);
        EXPECT_EQ(NativeMgr::Instance().initCount - before, c.again ? 1 : 0);
    }
    // The login runs in INIT from its start until its loading pass checks the version.
    GameConfig::GAME_CHANNEL = GameChannel::YJ;
    core.SetState(CoreState::MAINUI);
    core.SetStart();
    EXPECT_EQ(core.state, CoreState::INIT);
    core.CheckVersion();
    EXPECT_EQ(core.state, CoreState::CHECK_VERSION);
}

}  // namespace
